#pragma once

// The main window's size, position and grid column widths, remembered between runs in a
// per-user file of their own (never in Conf.ini).

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

class QMainWindow;
class QTableView;

namespace quiral::app {

struct WindowState {
    std::optional<QRect> geometry;  // the window's normal (not maximised) geometry, frame excluded
    bool maximized = false;
    std::map<QString, std::vector<int>> columnWidths;  // by the grid's object name
};

// A missing or unreadable file reads as an empty state.
WindowState readWindowState(const std::filesystem::path& file);
// Replaces the file as a whole; false when it could not be written.
bool writeWindowState(const std::filesystem::path& file, const WindowState& state);

// Where the window opens.
// - A saved geometry is kept when a good part of it lies on one of the screens' available
//   areas: it is shrunk to fit that area and moved inside it.
// - Otherwise (nothing saved, or a screen that is gone) the design size, widened by
//   `extraWidth`, bounded by `primaryArea` and centred on it.
QRect openingGeometry(const std::optional<QRect>& saved, QSize designSize, int extraWidth,
                      const QList<QRect>& availableAreas, QRect primaryArea);

// The width that `grid` lacks to show all its columns (and a vertical scroll bar) without
// scrolling sideways; 0 when it has room enough.
int missingWidth(const QTableView& grid);

// Remembers the window for as long as it lives: restores the saved geometry now (call it
// before the window is shown), the saved column widths once the window has been shown and
// has set up its grids, and saves everything when the window closes or the program ends.
// With nothing saved, the window is widened on its first showing (within the screen) so that
// the grids' columns fit. An empty file name remembers nothing.
class WindowGeometryMemory : public QObject {
public:
    WindowGeometryMemory(QMainWindow& window, std::vector<QTableView*> grids, std::filesystem::path file);

    WindowState current() const;
    void save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstShown();
    void restoreColumnWidths();

    QMainWindow& window_;
    std::vector<QTableView*> grids_;
    std::filesystem::path file_;
    WindowState saved_;
    bool shown_ = false;
};

} // namespace quiral::app
