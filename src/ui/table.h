// The read-only, sortable result table of every tab: cells are texts, or texts with a numeric sort key.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>
#include <optional>
#include <vector>

namespace corvane {

// The mark of a row that needs the owner's eye (an app over its contract): a translucent red under its
// cells, which reads on the dark and on the light look, and a warning sign before the row's first cell, so
// that the mark never rests on colour alone.
inline const QColor ALERT_FILL{229, 57, 53, 90};
inline const QString ALERT_SIGN = QStringLiteral("⚠ ");

// One cell: its display text and, for numbers, the value it sorts by (then it is centred).
struct TableCell {
    QString text;
    std::optional<double> key;
    // Set on the cells of a marked row: why it is marked, shown as the cell's tooltip.
    std::optional<QString> alert;

    TableCell(QString t) : text(std::move(t)) {}              // NOLINT: a plain text cell
    TableCell(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT
    TableCell(QString t, double k) : text(std::move(t)), key(k) {}
};
using TableRow = std::vector<TableCell>;

// Marks every cell of the row, with `why` as their tooltip.
void mark(TableRow& row, const QString& why);

class Table : public QTableWidget {
  public:
    explicit Table(QWidget* parent = nullptr);

    // Replaces headings and rows as a whole, then sorts again by the user's last chosen column (before any
    // click: the first column, descending, as a new header does). Marks stay on their items, so a row stays
    // marked wherever sorting puts it; a marked first cell shows ALERT_SIGN but sorts by its own text.
    void fill(const QStringList& headers, const std::vector<TableRow>& rows);

    // Keeps the first `count` columns in view while the table scrolls sideways: a second view of the same
    // model and selection lies over them, at the left in a left-to-right table and at the right in a
    // right-to-left one. Its heading sorts the table as the table's own does; its cells are the table's
    // items, marks and tooltips included. 0 (the default) freezes nothing.
    void freeze_columns(int count);
    int frozen_columns() const { return frozen_count_; }
    // The view over the frozen columns; none while nothing is frozen.
    QTableView* frozen_view() const { return frozen_; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

  private:
    // Each column as wide as its heading and its widest cells.
    void fit_columns(const std::vector<TableRow>& rows);
    // The frozen view shows the frozen columns alone, as wide and as high as the table's.
    void sync_frozen_columns();
    void place_frozen();
    int frozen_width() const;

    QTableView* frozen_ = nullptr;
    int frozen_count_ = 0;
};

}  // namespace corvane
