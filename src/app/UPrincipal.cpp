#include "app/UPrincipal.h"

#include "app/annotated_grid_model.h"
#include "app/authenticity_notes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/column_strip.h"
#include "app/comparison_delegate.h"
#include "app/core_startup.h"
#include "app/error_display.h"
#include "app/month_close_tabs.h"
#include "app/nfce_models.h"
#include "app/nfce_total_texts.h"
#include "app/nfe_import_page.h"
#include "app/terminal_model.h"
#include "app/ufrmStatus.h"
#include "core/installation_settings.h"
#include "core/version_text.h"
#include "reconcile/folder_load.h"
#include "reconcile/result_text.h"
#include "reconcile/total_fields.h"
#include "reconcile/xml_folder.h"

namespace quiral::app {
namespace {

// The right-hand column (file list, counters, summary strip). Narrow enough that the summary
// grid shows every column, its authenticity mark included, on a 1366-pixel screen.
constexpr int kStripWidth = 240;
// The summary grid's "Autenticidade" column shows a mark; its tooltip holds the verdict.
constexpr int kAuthenticityColumnWidth = 30;
constexpr int kStripHeight = 127;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QLabel* makeLabel(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* makeButton(const QString& text, QWidget* parent, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void makeRed(QLabel* label) { label->setStyleSheet(QStringLiteral("color: #FF0000;")); }

QDate toQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date fromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

// A read-only grid of fixed 18-pixel rows without a row header.
void setUpGridView(QTableView* view) {
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    // Cells are clipped, never elided: the amounts are right-aligned by leading blanks.
    view->setTextElideMode(Qt::ElideNone);
    QFont font = view->font();
    font.setStretch(QFont::SemiCondensed);
    view->setFont(font);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->verticalHeader()->setMinimumSectionSize(18);
    view->horizontalHeader()->setFixedHeight(20);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setHighlightSections(false);
}

template <typename Model>
void applyColumnWidths(QTableView* view) {
    const auto& columns = Model::columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].width > 0) view->setColumnWidth(static_cast<int>(c), columns[c].width);
}

// The value labels of the NFC-e page name the total they show by its key in the totals table
// ("total" property); showWorkspace() gives each its text.
constexpr const char* kTotalProperty = "total";

void bindTotal(QLabel* label, const char* key) { label->setProperty(kTotalProperty, QByteArray(key)); }

// The caption of a total, from the totals table.
QString captionOf(const char* key) {
    const reconcile::TotalField* field = reconcile::findTotalField(key);
    return field ? QString::fromUtf8(field->caption.data(), static_cast<qsizetype>(field->caption.size())) : QString();
}

} // namespace

QString qtDateFormat(const FormatSettings& fs) {
    QString out;
    for (char ch : fs.shortDateFormat) {
        if (ch == 'm' || ch == 'M') out += QLatin1Char('M');
        else if (ch == 'd' || ch == 'D') out += QLatin1Char('d');
        else if (ch == 'y' || ch == 'Y') out += QLatin1Char('y');
        else if (ch == '/') out += QLatin1Char(fs.dateSeparator);
        else out += QLatin1Char(ch);
    }
    return out;
}

TfrmPrincipal::TfrmPrincipal(db::ErpSession& erp, InstallationPaths paths, FormatSettings fs,
                             std::string versionText, Clock clock, QWidget* parent)
    : QMainWindow(parent),
      erp_(erp),
      paths_(std::move(paths)),
      fs_(std::move(fs)),
      versionText_(std::move(versionText)),
      clock_(std::move(clock)),
      workspace_(IniFile(paths_.settingsFile), fs_),
      pos_(erp.connection().credentials()) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("NIVO QUIRAL XML"));
    QFont font(QStringLiteral("Segoe UI"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("NF-e"));
    PageControl1->addTab(TabSheet2, QStringLiteral("NFC-e"));
    PageControl1->setCurrentWidget(TabSheet2);  // the design's active page
    setCentralWidget(PageControl1);

    sStatusBar1 = new QStatusBar(this);
    sStatusBar1->setObjectName(QStringLiteral("sStatusBar1"));
    sStatusBar1->setSizeGripEnabled(false);
    sStatusBar1Panel0 = new QLabel(sStatusBar1);
    sStatusBar1Panel0->setObjectName(QStringLiteral("sStatusBar1Panel0"));
    sStatusBar1Panel0->setFixedWidth(500);
    sStatusBar1Panel1 = new QLabel(sStatusBar1);
    sStatusBar1Panel1->setObjectName(QStringLiteral("sStatusBar1Panel1"));
    sStatusBar1Panel1->setMinimumWidth(50);
    sStatusBar1->addWidget(sStatusBar1Panel0);
    sStatusBar1->addWidget(sStatusBar1Panel1, 1);
    setStatusBar(sStatusBar1);

    buildNfcePage();
    buildNfePage();
    buildSummaryStrip();
    monthClose_ = new MonthCloseTabs({PageControl1, StringGrid1, grid1Model_, StringGrid2, grid2Model_, LBTotSemCanceladas},
                                     fs_, this);
    // Last, after the month close's column: widths saved by earlier versions keep their columns.
    authenticityModel_ = new AnnotatedGridModel(*StringGrid1->model(), QString::fromUtf8(kAuthenticityTitle), this);
    authenticityModel_->setTitleToolTip(authenticityTitleToolTip());
    StringGrid1->setModel(authenticityModel_);
    StringGrid1->setColumnWidth(authenticityModel_->noteColumn(), kAuthenticityColumnWidth);
    StringGrid1->setItemDelegateForColumn(authenticityModel_->noteColumn(), new AuthenticityMarkDelegate(StringGrid1));

    shownPage_ = PageControl1->currentWidget();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* const previous = shownPage_;
        shownPage_ = PageControl1->widget(index);
        // The month-close tabs show the page's own run: coming back from them keeps it.
        if (shownOnce_ && shownPage_ == TabSheet2 && !monthClose_->isOwnTab(previous)) TabSheet2Show();
    });

    job_ = new WorkerJob(this);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(50);
    connect(progressTimer_, &QTimer::timeout, this, [this] { showJobProgress(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::ApplicationShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (jobRunning()) cancelJob();
    });

    resize(1020, 670);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(1020 / 2, 670 / 2));
    }
    showWorkspace();
}

TfrmPrincipal::~TfrmPrincipal() {
    // The grid views read the workspace while they hide: hide them while it is still there.
    hide();
    // A worker still running uses the sessions: stop it and wait for it before they go.
    if (jobCancel_) jobCancel_->requestStop();
    job_->abandon();
    job_->waitForWork();
}

void TfrmPrincipal::buildNfcePage() {
    QWidget* p = TabSheet2;
    auto* pageLayout = new QVBoxLayout(p);
    pageLayout->setContentsMargins(6, 6, 6, 6);
    pageLayout->setSpacing(4);

    // Top band: terminal grid, comparison command and period, folder and commands.
    auto* top = new QHBoxLayout;
    top->setSpacing(10);

    auto* terminalBox = new QVBoxLayout;
    terminalBox->setSpacing(2);
    Label12 = makeLabel(QStringLiteral("Terminal:"), p, "Label12");
    DBGrid1 = new QTableView(p);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    terminalModel_ = new TerminalModel(this);
    DBGrid1->setModel(terminalModel_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->verticalHeader()->setFixedWidth(14);
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setFixedSize(330, 96);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) terminalModel_->setCurrentRow(current.row());
            });
    terminalBox->addWidget(Label12);
    terminalBox->addWidget(DBGrid1);
    terminalBox->addStretch();
    top->addLayout(terminalBox);

    auto* compareBox = new QVBoxLayout;
    compareBox->setSpacing(4);
    Button3 = makeButton(QStringLiteral("Comparar BD x XML"), p, "Button3");
    {
        QFont f = Button3->font();
        f.setBold(true);
        f.setPointSize(11);
        Button3->setFont(f);
    }
    Button3->setFixedSize(230, 44);
    GroupBox1 = new QGroupBox(QStringLiteral("Período:"), p);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* periodLayout = new QHBoxLayout(GroupBox1);
    periodLayout->setContentsMargins(6, 4, 6, 6);
    DTi = new QDateEdit(GroupBox1);
    DTi->setObjectName(QStringLiteral("DTi"));
    Label10 = makeLabel(QStringLiteral("à"), GroupBox1, "Label10");
    DTf = new QDateEdit(GroupBox1);
    DTf->setObjectName(QStringLiteral("DTf"));
    for (QDateEdit* picker : {DTi, DTf}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(qtDateFormat(fs_));
        picker->setMinimumWidth(95);
    }
    periodLayout->addWidget(DTi);
    periodLayout->addWidget(Label10);
    periodLayout->addWidget(DTf);
    GroupBox1->setFixedWidth(230);
    compareBox->addWidget(Button3);
    compareBox->addWidget(GroupBox1);
    compareBox->addStretch();
    top->addLayout(compareBox);

    auto* folderBox = new QVBoxLayout;
    folderBox->setSpacing(4);
    Label2 = makeLabel(QStringLiteral("Pasta dos XMLs:"), p, "Label2");
    Edit1 = new QLineEdit(p);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* buttons = new QHBoxLayout;
    SpeedButton1 = makeButton(QStringLiteral("Localizar"), p, "SpeedButton1");
    Button2 = makeButton(QStringLiteral("Gerar CSV"), p, "Button2");
    SpeedButton2 = makeButton(QStringLiteral("Limpar"), p, "SpeedButton2");
    BitBtn2 = makeButton(QStringLiteral("&Sair"), p, "BitBtn2");
    btnCompararTodos = makeButton(QStringLiteral("Comparar todos"), p, "btnCompararTodos");
    btnRelatorioPDF = makeButton(QStringLiteral("Relatório PDF"), p, "btnRelatorioPDF");
    {
        QFont f = BitBtn2->font();
        f.setBold(true);
        BitBtn2->setFont(f);
        BitBtn2->setStyleSheet(QStringLiteral("color: #FF0000;"));
    }
    for (QPushButton* b : {SpeedButton1, Button2, SpeedButton2, btnCompararTodos, btnRelatorioPDF, BitBtn2}) {
        b->setMinimumHeight(28);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    folderBox->addWidget(Label2);
    folderBox->addWidget(Edit1);
    folderBox->addLayout(buttons);
    folderBox->addStretch();
    top->addLayout(folderBox, 1);
    pageLayout->addLayout(top);

    // Middle band: summary grid with its totals; file list and memo in the right column.
    auto* summaryBox = new QVBoxLayout;
    summaryBox->setSpacing(4);
    Label20 = makeLabel(QStringLiteral("XML  x  LIVRO SAÍDA:"), p, "Label20");
    {
        QFont f = Label20->font();
        f.setBold(true);
        Label20->setFont(f);
    }
    summaryBox->addWidget(Label20);
    StringGrid1 = new QTableView(p);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    grid1Model_ = new SummaryModel(workspace_, fs_, this);
    StringGrid1->setModel(grid1Model_);
    setUpGridView(StringGrid1);
    applyColumnWidths<SummaryModel>(StringGrid1);
    summaryBox->addWidget(StringGrid1, 1);

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    Label27 = makeLabel(captionOf("desconto_xml"), p, "Label27");
    Lbdesc = makeLabel(QStringLiteral("0,00"), p, "Lbdesc");
    Label25 = makeLabel(captionOf("valor_5405_xml"), p, "Label25");
    LBTot_5405 = makeLabel(QStringLiteral("0,00"), p, "LBTot_5405");
    Label26 = makeLabel(captionOf("valor_5102_xml"), p, "Label26");
    LBTot_5102 = makeLabel(QStringLiteral("0,00"), p, "LBTot_5102");
    bindTotal(Lbdesc, "desconto_xml");
    bindTotal(LBTot_5405, "valor_5405_xml");
    bindTotal(LBTot_5102, "valor_5102_xml");
    for (QLabel* value : {Lbdesc, LBTot_5405, LBTot_5102}) {
        value->setMinimumWidth(80);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label27, Lbdesc, Label25, LBTot_5405, Label26, LBTot_5102})
        totals->addWidget(w);
    summaryBox->addLayout(totals);

    auto* listsBox = new QVBoxLayout;
    listsBox->setSpacing(2);
    Label8 = makeLabel(QStringLiteral("Relação de XMLs:"), p, "Label8");
    FileListBox1 = new QListWidget(p);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setUniformItemSizes(true);
    Label11 = makeLabel(QStringLiteral("Informações:"), p, "Label11");
    Memo1 = new QPlainTextEdit(p);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    listsBox->addWidget(Label8);
    listsBox->addWidget(FileListBox1, 1);
    listsBox->addWidget(Label11);
    listsBox->addWidget(Memo1, 1);
    auto* listsWidget = new QWidget(p);
    listsWidget->setLayout(listsBox);
    listsBox->setContentsMargins(0, 0, 0, 0);
    listsWidget->setFixedWidth(kStripWidth);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(8);
    middle->addLayout(summaryBox, 1);
    middle->addWidget(listsWidget);
    pageLayout->addLayout(middle, 5);

    // Lower band: comparison grid; counters above the summary strip in the right column.
    auto* lower = new QHBoxLayout;
    lower->setSpacing(8);

    auto* comparisonBox = new QVBoxLayout;
    comparisonBox->setSpacing(0);
    StringGrid2 = new QTableView(p);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    grid2Model_ = new LedgerModel(workspace_, fs_, this);
    StringGrid2->setModel(grid2Model_);
    setUpGridView(StringGrid2);
    StringGrid2->setFrameShape(QFrame::Box);
    StringGrid2->setItemDelegate(new ComparisonDelegate(StringGrid2));
    StringGrid2->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #C0C0C0; border: 0px; "
                       "border-right: 1px solid #808080; border-bottom: 1px solid #808080; padding-left: 3px; }"));
    StringGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    applyColumnWidths<LedgerModel>(StringGrid2);
    SpeedButton3 = makeButton(QStringLiteral("LIVRO - Banco de Dados"), p, "SpeedButton3");
    SpeedButton4 = makeButton(QStringLiteral("XML"), p, "SpeedButton4");
    for (QPushButton* b : {SpeedButton3, SpeedButton4}) {
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(18);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    SpeedButton3->setStyleSheet(QStringLiteral("background-color: #C0DCC0; border: none;"));
    SpeedButton4->setStyleSheet(QStringLiteral("background-color: #A6CAF0; border: none;"));
    // The bars stay over the database half (columns 0-8) and the XML half (9-17).
    auto* headings = new ColumnStrip(*StringGrid2, p);
    headings->setFixedHeight(18);
    headings->addSpanning(SpeedButton3, 0, 8);
    headings->addSpanning(SpeedButton4, 9, 17);
    comparisonBox->addWidget(headings);
    comparisonBox->addWidget(StringGrid2, 1);
    // The period's discount totals under the grid's "Desc" and "Rat. Desc" columns.
    auto* discounts = new ColumnStrip(*StringGrid2, p);
    discounts->setFixedHeight(18);
    Label3 = makeLabel(QStringLiteral("0,00"), p, "Label3");
    Label22 = makeLabel(QStringLiteral("0,00"), p, "Label22");
    bindTotal(Label3, "desconto_bd");
    bindTotal(Label22, "rateio_desconto_bd");
    for (QLabel* value : {Label3, Label22}) value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    discounts->addSpanning(Label3, 5, 5);
    discounts->addSpanning(Label22, 6, 6);
    comparisonBox->addWidget(discounts);
    lower->addLayout(comparisonBox, 1);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->setSpacing(0);
    GroupBox2 = new QGroupBox(p);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setFixedWidth(kStripWidth);
    auto* counters = new QGridLayout(GroupBox2);
    counters->setContentsMargins(8, 6, 8, 6);
    counters->setVerticalSpacing(2);
    struct Pair {
        QLabel** caption;
        const char* captionName;
        const char* captionText;
        QLabel** value;
        const char* valueName;
        const char* valueText;
        const char* key;  // the total shown (its caption from the table); none for a value the month close sets
    };
    const Pair pairs[] = {
        {&Label13, "Label13", nullptr, &LBContBD, "LBContBD", "0", "registros_bd"},
        {&Label5, "Label5", nullptr, &LBContXML, "LBContXML", "0", "documentos_xml"},
        {&Label7, "Label7", nullptr, &LBContDif, "LBContDif", "0", "diferenca_registros"},
        {&Label6, "Label6", nullptr, &LBTotNFCe, "LBTotNFCe", "0,00", "total_xml"},
        {&Label28, "Label28", "XML sem canceladas:", &LBTotSemCanceladas, "LBTotSemCanceladas", "0,00", nullptr},
        {&Label19, "Label19", nullptr, &LBTotalLivroSaida, "LBTotalLivroSaida", "0,00", "total_livro"},
        {&Label4, "Label4", nullptr, &LBDifXMLxLivro, "LBDifXMLxLivro", "0,00", "diferenca_xml_livro"},
        {&Label9, "Label9", nullptr, &LBTotalNFCeBD, "LBTotalNFCeBD", "0,00", "total_xml_bd"},
        {&Label222, "Label222", nullptr, &LBQtde, "LBQtde", "0", "terminais"},
        {&Label24, "Label24", nullptr, &LBToltalNFCe, "LBToltalNFCe", "0,00", "total_bd_geral"},
    };
    int row = 0;
    for (const Pair& pair : pairs) {
        *pair.caption = makeLabel(pair.key ? captionOf(pair.key) : QString::fromUtf8(pair.captionText), GroupBox2,
                                  pair.captionName);
        *pair.value = makeLabel(QString::fromUtf8(pair.valueText), GroupBox2, pair.valueName);
        (*pair.value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (pair.key) bindTotal(*pair.value, pair.key);
        QFont f = (*pair.value)->font();
        f.setBold(true);
        (*pair.value)->setFont(f);
        counters->addWidget(*pair.caption, row, 0);
        counters->addWidget(*pair.value, row, 1);
        ++row;
    }
    makeRed(Label7);
    makeRed(LBContDif);
    makeRed(Label4);
    makeRed(LBDifXMLxLivro);
    Label9->hide();
    LBTotalNFCeBD->hide();
    rightColumn->addWidget(GroupBox2);
    rightColumn->addStretch(1);
    rightColumn->addSpacing(kStripHeight);  // room for the summary strip
    lower->addLayout(rightColumn);
    pageLayout->addLayout(lower, 6);

    DriveComboBox1 = new QComboBox(p);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->hide();
    DirectoryListBox1 = new QListWidget(p);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->hide();

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(btnCompararTodos, &QPushButton::clicked, this, [this] { btnCompararTodosClick(); });
    connect(btnRelatorioPDF, &QPushButton::clicked, this, [this] { btnRelatorioPDFClick(); });

    // Keyboard: a shortcut clicks its button, so it does nothing while the button is disabled.
    Button3->setShortcut(QKeySequence(Qt::Key_F5));
    SpeedButton1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Button2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    for (QPushButton* b : {Button3, SpeedButton1, Button2})
        b->setToolTip(b->shortcut().toString(QKeySequence::NativeText));
}

void TfrmPrincipal::buildNfePage() {
    QWidget* p = TabSheet1;
    auto* layout = new QHBoxLayout(p);
    trvwNFe = new QTreeWidget(p);
    trvwNFe->setObjectName(QStringLiteral("trvwNFe"));
    trvwNFe->setHeaderHidden(true);
    layout->addWidget(trvwNFe, 1);

    auto* side = new QVBoxLayout;
    Label1 = makeLabel(QStringLiteral("Banco de Dados:"), p, "Label1");
    side->addWidget(Label1);
    Panel1 = new QGroupBox(QStringLiteral("- CADASTRO DE PRODUTO"), p);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* flags = new QVBoxLayout(Panel1);
    CBCad_CodBarra = new QCheckBox(QStringLiteral("Cadastrar produto localizado pelo código de barra"), Panel1);
    CBCad_CodBarra->setObjectName(QStringLiteral("CBCad_CodBarra"));
    CBCadProd_RELAC = new QCheckBox(QStringLiteral("Cadastrar produto não relacionado pelo cod. do fornec"), Panel1);
    CBCadProd_RELAC->setObjectName(QStringLiteral("CBCadProd_RELAC"));
    CBCadProd_Trib = new QCheckBox(QStringLiteral("Colocar no novo cadastrar todos produto como tributado"), Panel1);
    CBCadProd_Trib->setObjectName(QStringLiteral("CBCadProd_Trib"));
    for (QCheckBox* box : {CBCad_CodBarra, CBCadProd_RELAC, CBCadProd_Trib}) flags->addWidget(box);
    Panel1->setEnabled(false);
    side->addWidget(Panel1);
    ListBox1 = new QListWidget(p);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    side->addWidget(ListBox1, 1);
    btnImportarXML = makeButton(QStringLiteral("Carregar XML"), p, "btnImportarXML");
    BitBtn1 = makeButton(QStringLiteral("&Sair"), p, "BitBtn1");
    btnTestes = makeButton(QStringLiteral("Testes"), p, "btnTestes");
    btnTestes->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnImportarXML);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btnTestes);
    side->addLayout(buttons);
    layout->addLayout(side);

    nfeImport_ = new NfeImportPage(
        NfeImportPage::Widgets{trvwNFe, ListBox1, CBCad_CodBarra, CBCadProd_RELAC, CBCadProd_Trib, btnImportarXML, Edit1},
        paths_, fs_, [this] { return erp_.connection().databaseName(); }, this);
    connect(btnImportarXML, &QPushButton::clicked, this, [this] { btnImportarXMLClick(); });
}

void TfrmPrincipal::btnImportarXMLClick() { nfeImport_->btnImportarXMLClick(); }

void TfrmPrincipal::buildSummaryStrip() {
    Panel2 = new QFrame(TabSheet2);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedSize(kStripWidth, kStripHeight);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, QColor(0xDD, 0xEE, 0xFF));
    Panel2->setPalette(pal);

    auto* grid = new QGridLayout(Panel2);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setVerticalSpacing(4);
    auto bold = [](QLabel* label, int size) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(size);
        label->setFont(f);
    };
    Label14 = makeLabel(QStringLiteral("SEM DIFERENÇA:"), Panel2, "Label14");
    LBNomeTerminal = makeLabel(QStringLiteral("TERMINAL"), Panel2, "LBNomeTerminal");
    Label16 = makeLabel(captionOf("faixa_livro_saida"), Panel2, "Label16");
    Label15 = makeLabel(QStringLiteral("0,00"), Panel2, "Label15");
    Label17 = makeLabel(captionOf("faixa_total_xml"), Panel2, "Label17");
    Label18 = makeLabel(QStringLiteral("0,00"), Panel2, "Label18");
    Label21 = makeLabel(captionOf("faixa_diferenca"), Panel2, "Label21");
    Label23 = makeLabel(QStringLiteral("0,00"), Panel2, "Label23");
    bindTotal(Label15, "faixa_livro_saida");
    bindTotal(Label18, "faixa_total_xml");
    bindTotal(Label23, "faixa_diferenca");
    QLabel* const all[] = {Label14, LBNomeTerminal, Label16, Label15, Label17, Label18, Label21, Label23};
    for (QLabel* label : all) bold(label, 9);
    for (QLabel* value : {LBNomeTerminal, Label15, Label18, Label23})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeRed(Label21);
    makeRed(Label23);
    Label21->hide();
    Label23->hide();
    grid->addWidget(Label14, 0, 0);
    grid->addWidget(LBNomeTerminal, 0, 1);
    grid->addWidget(Label16, 1, 0);
    grid->addWidget(Label15, 1, 1);
    grid->addWidget(Label17, 2, 0);
    grid->addWidget(Label18, 2, 1);
    grid->addWidget(Label21, 3, 0);
    grid->addWidget(Label23, 3, 1);
    LBNaoAutenticos = makeLabel(QStringLiteral("NÃO AUTÊNTICOS:"), Panel2, "LBNaoAutenticos");
    LBAutenticidade = makeLabel(QStringLiteral("0"), Panel2, "LBAutenticidade");
    bold(LBNaoAutenticos, 9);
    bold(LBAutenticidade, 9);
    LBAutenticidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    makeRed(LBNaoAutenticos);
    makeRed(LBAutenticidade);
    LBNaoAutenticos->hide();
    LBAutenticidade->hide();
    grid->addWidget(LBNaoAutenticos, 4, 0);
    grid->addWidget(LBAutenticidade, 4, 1);
    Button4 = makeButton(QStringLiteral("Sair"), Panel2, "Button4");
    Button4->hide();
    grid->addWidget(Button4, 5, 1);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    Panel2->raise();
    TabSheet2->installEventFilter(this);
}

void TfrmPrincipal::placeSummaryStrip() {
    Panel2->move(TabSheet2->width() - Panel2->width() - 6, TabSheet2->height() - Panel2->height() - 6);
    Panel2->raise();
}

bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TabSheet2 && event->type() == QEvent::Resize) placeSummaryStrip();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPrincipal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    placeSummaryStrip();
    if (shownOnce_) return;
    shownOnce_ = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        const QString text = qs(e.what());
        QTimer::singleShot(0, this, [text] { showApplicationError(text); });
    }
    try {
        if (PageControl1->currentWidget() == TabSheet2) TabSheet2Show();
    } catch (const std::exception& e) {
        const QString text = qs(e.what());
        QTimer::singleShot(0, this, [text] { showApplicationError(text); });
    }
}

void TfrmPrincipal::FormShow() {
    // Title.
    setWindowTitle(qs(TituloPrincipal(versionText_)));
    // NFC-e page active; the NF-e tab hidden unless the installation imports purchases.
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheet2);
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet1), purchaseImportEnabled(paths_.installationFile));
    }
    // Log cleared.
    workspace_.log.clear();
    shownLog_.clear();
    Memo1->clear();
    // The previous calendar month.
    Period period = previousMonth(clock_());
    workspace_.from = period.start;
    workspace_.to = period.end;
    DTi->setDate(toQDate(period.start));
    DTf->setDate(toQDate(period.end));
    // Terminal list, first row current.
    terminalModel_->setTerminals({});
    terminalModel_->setTerminals(erp_.activeTerminals());
    if (!terminalModel_->terminals().empty()) {
        terminalModel_->setCurrentRow(0);
        DBGrid1->selectionModel()->setCurrentIndex(terminalModel_->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    }
    // Import flags.
    QCheckBox* const boxes[3] = {CBCad_CodBarra, CBCadProd_RELAC, CBCadProd_Trib};
    for (int i = 0; i < 3; ++i) {
        const bool on = readImportFlag(erp_, kImportFlags[i]);
        boxes[i]->setChecked(on);
        boxes[i]->setEnabled(on);
    }
    // The period last compared.
    try {
        applySavedPeriod(period, IniFile(paths_.settingsFile), fs_);
    } catch (...) {
        workspace_.from = period.start;
        DTi->setDate(toQDate(period.start));
        throw;
    }
    workspace_.from = period.start;
    workspace_.to = period.end;
    DTi->setDate(toQDate(period.start));
    DTf->setDate(toQDate(period.end));
    // Database name.
    SetStatusPanel(1, erp_.connection().databaseName());
    // Company name; failures leave the panel empty.
    SetStatusPanel(0, companyName(erp_));
}

void TfrmPrincipal::BitBtn2Click() { close(); }

void TfrmPrincipal::Button4Click() {
    workspace_.strip.shown = false;
    Panel2->hide();
}

template <typename F>
void TfrmPrincipal::runCommand(F&& command) {
    if (commandRunning_ || jobRunning()) return;
    struct Guard {
        TfrmPrincipal& window;
        explicit Guard(TfrmPrincipal& w) : window(w) {
            window.commandRunning_ = true;
            window.setPageButtonsEnabled(false);
        }
        ~Guard() {
            window.commandRunning_ = false;
            window.setPageButtonsEnabled(true);
            window.showWorkspace();
        }
    };
    readControls();
    try {
        Guard guard(*this);
        command();
    } catch (const std::exception& e) {
        Progress(0, 0);
        showApplicationError(qs(e.what()));
    }
}

void TfrmPrincipal::setPageButtonsEnabled(bool enabled) {
    for (QPushButton* b : {Button3, SpeedButton1, Button2, SpeedButton2, btnCompararTodos, btnRelatorioPDF, BitBtn2})
        b->setEnabled(enabled);
}

void TfrmPrincipal::TabSheet2Show() {
    runCommand([this] { workspace_.setUp(); });
    applyColumnWidths<SummaryModel>(StringGrid1);
    applyColumnWidths<LedgerModel>(StringGrid2);
}

std::string TfrmPrincipal::initialDialogFolder() const {
#ifdef _WIN32
    return "C:\\NIVOFRENTE\\XMLs";
#else
    std::error_code error;
    const std::string& remembered = workspace_.rememberedFolder;
    if (!remembered.empty() && std::filesystem::is_directory(reconcile::pathFromUtf8(remembered), error))
        return remembered;
    const char* home = std::getenv("HOME");
    return home ? home : "";
#endif
}

void TfrmPrincipal::SpeedButton1Click() {
    bool listed = false;
    runCommand([this, &listed] {
        workspace_.chooseFolder(OpenFileDialog(initialDialogFolder()));
        listed = true;
    });
    if (listed) startLoad();
}

void TfrmPrincipal::beginJob(const std::string& status, JobKind kind) {
    commandRunning_ = true;
    setPageButtonsEnabled(false);
    jobKind_ = kind;
    jobCancel_ = std::make_shared<reconcile::CancelToken>();
    jobProgress_ = std::make_shared<SharedProgress>();
    shownProgress_ = jobProgress_->snapshot().version;
    Status(status);
    if (frmStatus) frmStatus->setCancellable(true);
    progressTimer_->start();
}

void TfrmPrincipal::endJob() {
    progressTimer_->stop();
    if (frmStatus) frmStatus->setCancellable(false);
    Progress(0, 0);
    Status("");
    commandRunning_ = false;
    setPageButtonsEnabled(true);
}

void TfrmPrincipal::showJobProgress() {
    const SharedProgress::Snapshot now = jobProgress_->snapshot();
    if (now.version == shownProgress_ || !frmStatus) return;
    shownProgress_ = now.version;
    if (!now.status.empty()) frmStatus->setText(qs(now.status));
    frmStatus->setProgress(now.done, now.total);
}

void TfrmPrincipal::cancelJob() {
    if (!jobRunning()) return;
    // The worker stops its statement through the client and closes its session on its own;
    // the page never waits for it. A job started meanwhile waits for that worker's end.
    jobCancel_->requestStop();
    job_->abandon();
    endJob();
    if (jobKind_ == JobKind::Comparison) {
        reconcile::ComparisonOutcome cancelled;
        cancelled.end = reconcile::ComparisonOutcome::End::Cancelled;
        workspace_.applyComparison(std::move(cancelled), {});
    }
    showWorkspace();
}

void TfrmPrincipal::waitForJob() {
    while (jobRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

void TfrmPrincipal::waitForWorker() {
    while (jobRunning() || jobWindingDown()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

void TfrmPrincipal::startLoad() {
    if (jobRunning() || commandRunning_) return;
    struct Result {
        reconcile::FolderLoad load;
        bool cancelled = false;
        std::string error;
    };
    auto result = std::make_shared<Result>();
    const std::vector<std::filesystem::path> files = workspace_.files;
    const unsigned workers = loadThreads;
    beginJob(reconcile::kLoadingStatus, JobKind::Load);
    job_->start(
        [result, files, workers, cancel = jobCancel_, progress = jobProgress_] {
            try {
                result->load = reconcile::loadFolder(files, workers, *progress, *cancel);
            } catch (const reconcile::Cancelled&) {
                result->cancelled = true;
            } catch (const std::exception& e) {
                result->error = e.what();
            }
        },
        [this, result] {
            endJob();
            int rejected = 0;
            if (!result->cancelled && result->error.empty()) {
                for (const auto& note : result->load.notes)
                    if (note.kind == reconcile::FileNote::Kind::Rejected) ++rejected;
                monthClose_->showLoad(result->load);
                workspace_.applyLoad(std::move(result->load));
            }
            showWorkspace();
            for (int i = 0; i < rejected; ++i) ShowMessage(reconcile::kInvalidFileText);
            if (result->error.empty() && !result->cancelled) DTi->setFocus();
            if (!result->error.empty()) showApplicationError(qs(result->error));
        });
}

void TfrmPrincipal::SpeedButton2Click() {
    runCommand([this] { workspace_.clear(); });
    monthClose_->clear();
}

void TfrmPrincipal::Button2Click() {
    runCommand([this] {
        // The per-user data folder is the program's own; it may not exist yet.
        std::error_code ec;
        if (paths_.csvFile.has_parent_path())
            std::filesystem::create_directories(paths_.csvFile.parent_path(), ec);
        workspace_.writeCsv(paths_.csvFile);
    });
}

void TfrmPrincipal::Button3Click() {
    if (jobRunning() || commandRunning_) return;
    readControls();
    auto input = std::make_shared<reconcile::ComparisonInput>(
        workspace_.comparisonInput(terminalModel_->currentTerminal()));
    auto outcome = std::make_shared<reconcile::ComparisonOutcome>();
    beginJob("Aguarde, comparando com banco de dados", JobKind::Comparison);
    job_->start(
        [this, input, outcome, cancel = jobCancel_, progress = jobProgress_] {
            // The run gets its own copy: the input stays for applying the outcome.
            *outcome = reconcile::runComparison(*input, erp_, pos_, *progress, *cancel);
        },
        [this, input, outcome] {
            endJob();
            const bool cancelled = outcome->end == reconcile::ComparisonOutcome::End::Cancelled;
            AppliedComparison applied;
            try {
                applied = workspace_.applyComparison(std::move(*outcome), *input);
            } catch (const std::exception& e) {
                showApplicationError(qs(e.what()));
            }
            showWorkspace();
            if (applied.companyName) SetStatusPanel(0, *applied.companyName);
            if (applied.databaseName) SetStatusPanel(1, *applied.databaseName);
            for (int i = 0; i < applied.rejectedFiles; ++i) ShowMessage(reconcile::kInvalidFileText);
            // A reloaded folder puts the focus on the period, as a load does.
            if (applied.reloaded) DTi->setFocus();
            if (applied.message) ShowMessage(*applied.message);
            // A cancelled run leaves the grids, and so their notes, as they were.
            if (workspace_.compared)
                monthClose_->showComparison(&*workspace_.compared, report::findingsOf(*workspace_.compared));
            else if (!cancelled)
                monthClose_->clear();
        });
}

bool TfrmPrincipal::runJob(const std::string& status,
                           std::function<void(reconcile::ProgressSink&, reconcile::CancelToken&)> work,
                           std::function<void()> done) {
    if (jobRunning() || commandRunning_) return false;
    beginJob(status, JobKind::Other);
    job_->start([work = std::move(work), cancel = jobCancel_, progress = jobProgress_] { work(*progress, *cancel); },
                [this, done = std::move(done)] {
        endJob();
        done();
        showWorkspace();
    });
    return true;
}

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    // The window closes at once; a worker still ending is waited for when the window goes.
    if (jobRunning()) cancelJob();
    QMainWindow::closeEvent(event);
}

void TfrmPrincipal::readControls() {
    workspace_.folder = Edit1->text().toStdString();
    workspace_.from = fromQDate(DTi->date());
    workspace_.to = fromQDate(DTf->date());
}

void TfrmPrincipal::showWorkspace() {
    grid1Model_->refresh();
    grid2Model_->refresh();
    authenticityModel_->setNotes(authenticityNotes(workspace_.summary));
    const int notAuthentic = reconcile::countAuthenticity(workspace_.summary).notValid();
    LBAutenticidade->setText(QString::number(notAuthentic));
    LBNaoAutenticos->setVisible(notAuthentic > 0);
    LBAutenticidade->setVisible(notAuthentic > 0);

    if (Edit1->text().toStdString() != workspace_.folder) Edit1->setText(qs(workspace_.folder));
    // The workspace replaces its file list as a whole; an untouched list keeps its buffer,
    // which spares a comparison of thousands of paths on every refresh.
    const std::vector<std::filesystem::path>& files = workspace_.files;
    const bool filesTouched = files.data() != shownFilesBuffer_ || files.size() != shownFiles_.size();
    shownFilesBuffer_ = files.data();
    if (filesTouched && files != shownFiles_) {
        shownFiles_ = files;
        FileListBox1->clear();
        QStringList names;
        names.reserve(static_cast<qsizetype>(shownFiles_.size()));
        for (const auto& file : shownFiles_) names << QString::fromStdString(file.filename().string());
        FileListBox1->addItems(names);
        if (FileListBox1->count() > 0) FileListBox1->setCurrentRow(0);
    }
    const std::vector<reconcile::LogLine>& log = workspace_.log;
    if (log != shownLog_) {
        const bool appended = log.size() >= shownLog_.size() && std::equal(shownLog_.begin(), shownLog_.end(), log.begin());
        if (!appended) Memo1->clear();
        // One append for all new lines: a run may add tens of thousands.
        QStringList lines;
        for (std::size_t i = appended ? shownLog_.size() : 0; i < log.size(); ++i)
            lines << qs(reconcile::logLineText(log[i], fs_));
        if (!lines.isEmpty()) Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
        shownLog_ = log;
    }
    if (DTi->date() != toQDate(workspace_.from)) DTi->setDate(toQDate(workspace_.from));
    if (DTf->date() != toQDate(workspace_.to)) DTf->setDate(toQDate(workspace_.to));

    for (QLabel* label : TabSheet2->findChildren<QLabel*>()) {
        const QByteArray role = label->property(kTotalProperty).toByteArray();
        if (role.isEmpty()) continue;
        const std::optional<std::string> text = totalText(role.toStdString(), workspace_, fs_);
        if (!text) continue;
        const QString value = qs(*text);
        if (label->text() != value) label->setText(value);
    }
    if (LBNomeTerminal->text() != qs(workspace_.strip.terminal)) LBNomeTerminal->setText(qs(workspace_.strip.terminal));
    Panel2->setVisible(workspace_.strip.shown);
    Label21->setVisible(workspace_.strip.differenceShown);
    Label23->setVisible(workspace_.strip.differenceShown);
}

void TfrmPrincipal::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), qs(text),
                    QMessageBox::Ok, this);
    box.exec();
}

std::optional<std::string> TfrmPrincipal::OpenFileDialog(const std::string& initialFolder) {
    QString start = qs(initialFolder);
    if (!QFileInfo(start).isDir()) {
        // The point of sale's usual folder does not exist here: start in the folder box's one.
        start = QFileInfo(Edit1->text()).isDir() ? Edit1->text() : QDir::homePath();
    }
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), start);
    if (file.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(file).toStdString();
}

void TfrmPrincipal::Status(const std::string& text) {
    try {
        if (text.empty()) {
            if (frmStatus) {
                frmStatus->setProgress(0, 0);
                frmStatus->hide();
            }
            return;
        }
        if (!frmStatus) {
            frmStatus = new TfrmStatus(this);
            connect(frmStatus, &TfrmStatus::cancelRequested, this, [this] { cancelJob(); });
        }
        frmStatus->setText(qs(text));
        frmStatus->centreOver(this);
        frmStatus->show();
        frmStatus->raise();
        frmStatus->repaint();
    } catch (...) {
        // The pop-up never stops the command that uses it.
    }
}

void TfrmPrincipal::Progress(int done, int total) {
    if (frmStatus) frmStatus->setProgress(done, total);
}

void TfrmPrincipal::SetStatusPanel(int panel, const std::string& text) {
    if (panel == 0) sStatusBar1Panel0->setText(qs(text));
    else if (panel == 1) sStatusBar1Panel1->setText(qs(text));
}

} // namespace quiral::app
