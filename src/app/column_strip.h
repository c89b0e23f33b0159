#pragma once

// A strip of widgets lined up with a grid's columns: each widget spans a range of columns as
// they are resized and scrolled (the "LIVRO - Banco de Dados" and "XML" bars over the halves
// of the comparison grid, the discount totals under their columns).

#include <QWidget>
#include <vector>

class QTableView;

namespace quiral::app {

class ColumnStrip : public QWidget {
public:
    ColumnStrip(QTableView& grid, QWidget* parent);
    // A strip that lines up with no grid until follow() names one (made by a form).
    explicit ColumnStrip(QWidget* parent = nullptr);

    // Lines the strip up with `grid`'s columns from now on; once only.
    void follow(QTableView& grid);

    // `widget` becomes a child of the strip and spans columns first..last. A widget wider than
    // its columns keeps its width and ends where the last column ends.
    void addSpanning(QWidget* widget, int firstColumn, int lastColumn);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    struct Item {
        QWidget* widget;
        int first;
        int last;
    };
    QTableView* grid_ = nullptr;
    std::vector<Item> items_;
};

} // namespace quiral::app
