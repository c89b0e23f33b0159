/*
 * Keeps the main window's size, position and grid column widths in an INI file through QSettings,
 * and applies them to a live window through WindowGeometryMemory. The constructor reads the file
 * and places the window at once. An event filter handles the rest: the first Show widens an
 * unsaved window for its grids and queues the restoring of column widths, and Close, like the
 * application's aboutToQuit, writes current() back. The file holds a MainWindow group plus one
 * group per grid, named by the grid's object name.
 */
#include "app/window_geometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace quiral::app {
namespace {

const QString kGeometryKey = QStringLiteral("MainWindow/geometry");
const QString kMaximizedKey = QStringLiteral("MainWindow/maximized");
const QString kColumnWidthsKey = QStringLiteral("columnWidths");
// Widths above this, like texts that are not numbers and widths of 0 or less, are read as 0, so
// that column keeps its own width.
constexpr int kLargestColumn = 4000;
// A saved window this much on a screen is still reachable; less than that is a screen gone.
constexpr int kReachableWidth = 120;
constexpr int kReachableHeight = 60;

// On Windows the path goes through its wide string so any character of the name survives;
// elsewhere the narrow string is read as UTF-8.
QString qpath(const std::filesystem::path& file) {
#ifdef _WIN32
    return QString::fromStdWString(file.wstring());
#else
    return QString::fromStdString(file.string());
#endif
}

// The size is cut to the area first, so the result never sticks out: 1200x900 in a 1920x1040 area
// at (0,0) gets its top-left at (360,70).
QRect centredIn(QSize size, QRect area) {
    QRect r(QPoint(0, 0), size.boundedTo(area.size()));
    r.moveCenter(area.center());
    return r;
}

} // namespace

WindowState readWindowState(const std::filesystem::path& file) {
    WindowState state;
    if (file.empty()) return state;
    QSettings settings(qpath(file), QSettings::IniFormat);
    // An unreadable or ill-formed file gives the empty state, not a partial one.
    if (settings.status() != QSettings::NoError) return state;
    const QRect rect = settings.value(kGeometryKey).toRect();
    // A null or empty rectangle counts as nothing saved, so the window opens at its design size.
    if (rect.isValid() && !rect.isEmpty()) state.geometry = rect;
    state.maximized = settings.value(kMaximizedKey, false).toBool();
    // Every group other than MainWindow is taken as a grid's object name.
    for (const QString& group : settings.childGroups()) {
        if (group == QStringLiteral("MainWindow")) continue;
        const QStringList texts = settings.value(group + QLatin1Char('/') + kColumnWidthsKey).toStringList();
        if (texts.isEmpty()) continue;
        std::vector<int> widths;
        for (const QString& text : texts) {
            bool ok = false;
            // Each text is trimmed, so " 85" gives 85, while "abc", "-3" or "5000" give 0; the
            // position in the list is kept, so indexes still match columns.
            const int width = text.trimmed().toInt(&ok);
            widths.push_back(ok && width > 0 && width <= kLargestColumn ? width : 0);  // 0: keep as is
        }
        state.columnWidths[group] = std::move(widths);
    }
    return state;
}

bool writeWindowState(const std::filesystem::path& file, const WindowState& state) {
    if (file.empty()) return false;
    QSettings settings(qpath(file), QSettings::IniFormat);
    // Clearing first drops the groups of grids that are no longer passed in, so the file holds
    // exactly this state.
    settings.clear();
    if (state.geometry) settings.setValue(kGeometryKey, *state.geometry);
    settings.setValue(kMaximizedKey, state.maximized);
    for (const auto& [grid, widths] : state.columnWidths) {
        QStringList texts;
        for (int width : widths) texts << QString::number(width);
        settings.setValue(grid + QLatin1Char('/') + kColumnWidthsKey, texts);
    }
    // sync writes now, so status() reports the outcome of this write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QRect openingGeometry(const std::optional<QRect>& saved, QSize designSize, int extraWidth,
                      const QList<QRect>& availableAreas, QRect primaryArea) {
    if (saved) {
        const QRect* best = nullptr;
        qint64 bestArea = 0;
        // The area sharing the largest part with the saved rectangle wins, and only if the overlap
        // is at least 120x60; a screen touched by a thin strip is never chosen.
        for (const QRect& area : availableAreas) {
            const QRect common = area.intersected(*saved);
            // The product is taken in 64 bits so large rectangles cannot overflow int.
            const qint64 size = qint64(common.width()) * common.height();
            if (common.width() >= kReachableWidth && common.height() >= kReachableHeight && size > bestArea) {
                best = &area;
                bestArea = size;
            }
        }
        if (best) {
            // The size is shrunk to the chosen area first, so the clamp bounds below never cross.
            QRect r(saved->topLeft(), saved->size().boundedTo(best->size()));
            // right()+1 is the area's outer edge: in an area 1920 wide starting at 0, an 800-wide
            // window at left 1500 moves to 1120.
            r.moveLeft(std::clamp(r.left(), best->left(), best->right() + 1 - r.width()));
            r.moveTop(std::clamp(r.top(), best->top(), best->bottom() + 1 - r.height()));
            return r;
        }
    }
    // A negative extra width is ignored; centredIn then bounds the widened size by the primary
    // area.
    return centredIn(QSize(designSize.width() + std::max(extraWidth, 0), designSize.height()), primaryArea);
}

int missingWidth(const QTableView& grid) {
    // Columns, the frame on both sides, a visible row header and a scroll bar that is not switched
    // off, minus the present width: 900+2+30+17 in a 700-wide grid lacks 249.
    int needed = grid.horizontalHeader()->length() + 2 * grid.frameWidth();
    if (!grid.verticalHeader()->isHidden()) needed += grid.verticalHeader()->width();
    if (grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        needed += grid.verticalScrollBar()->sizeHint().width();
    return std::max(0, needed - grid.width());
}

WindowGeometryMemory::WindowGeometryMemory(QMainWindow& window, std::vector<QTableView*> grids,
                                           std::filesystem::path file)
    : QObject(&window), window_(window), grids_(std::move(grids)), file_(std::move(file)) {
    // With no file the constructor returns before installing the filter or connecting aboutToQuit,
    // so nothing is restored or saved.
    if (file_.empty()) return;
    saved_ = readWindowState(file_);
    if (saved_.geometry) {
        QList<QRect> areas;
        // Every screen is offered, so a window saved on a second monitor reopens there while that
        // monitor is connected.
        for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QRect primaryArea = primary ? primary->availableGeometry() : window_.geometry();
        window_.setGeometry(openingGeometry(saved_.geometry, window_.size(), 0, areas, primaryArea));
        // Maximising after setGeometry keeps the saved rectangle as the normal geometry to return
        // to.
        if (saved_.maximized) window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    }
    // The filter is installed whether or not a geometry was saved, since Show and Close still need
    // handling.
    window_.installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { save(); });
}

WindowState WindowGeometryMemory::current() const {
    WindowState state;
    // normalGeometry is used so a maximised window stores the size it returns to.
    state.geometry = window_.normalGeometry();
    state.maximized = window_.isMaximized();
    for (const QTableView* grid : grids_) {
        std::vector<int> widths;
        const QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) widths.push_back(header->sectionSize(c));
        // Grids are keyed by object name; two grids with the same name share one entry, the later
        // one winning.
        state.columnWidths[grid->objectName()] = std::move(widths);
    }
    return state;
}

// Writes nothing until the window has been shown, so a window closed before its first showing
// leaves the file as it was.
void WindowGeometryMemory::save() const {
    // The window state is a convenience: a file that cannot be written is not worth a box
    // when the program closes.
    if (!file_.empty() && shown_) writeWindowState(file_, current());
}

bool WindowGeometryMemory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        // The filter sees the events before the window does: the geometry is set before the
        // window reaches the screen, and the widths after it has set up its grids.
        if (event->type() == QEvent::Show && !shown_) firstShown();
        else if (event->type() == QEvent::Close) save();
    }
    // The event always goes on to the window; the filter never swallows Show or Close.
    return QObject::eventFilter(watched, event);
}

void WindowGeometryMemory::firstShown() {
    // Set first, so later Show events skip this and save() may write.
    shown_ = true;
    // Widening happens only when nothing was saved and the window is not maximised, so a
    // remembered size is never changed.
    if (!saved_.geometry && !window_.isMaximized()) {
        int extra = 0;
        // The grid lacking the most width decides, since one wider window serves them all.
        for (const QTableView* grid : grids_) extra = std::max(extra, missingWidth(*grid));
        const QScreen* screen = window_.screen();
        if (screen) window_.setGeometry(openingGeometry(std::nullopt, window_.size(), extra, {},
                                                        screen->availableGeometry()));
    }
    // A zero-length timer runs the restore after the window's own Show handling, once its grids
    // are set up.
    QTimer::singleShot(0, this, [this] { restoreColumnWidths(); });
}

void WindowGeometryMemory::restoreColumnWidths() {
    for (QTableView* grid : grids_) {
        const auto found = saved_.columnWidths.find(grid->objectName());
        if (found == saved_.columnWidths.end()) continue;
        QHeaderView* header = grid->horizontalHeader();
        // Only columns present both in the saved list and in the header are set: 5 saved widths on
        // a 3-column grid set 3.
        const int count = std::min(header->count(), static_cast<int>(found->second.size()));
        for (int c = 0; c < count; ++c)
            if (found->second[c] > 0) header->resizeSection(c, found->second[c]);
    }
}

} // namespace quiral::app
