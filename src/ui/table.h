// The read-only, sortable result table of every tab: cells are texts, or texts with a numeric sort key.
#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <optional>
#include <vector>

namespace corvane {

// One cell: its display text and, for numbers, the value it sorts by (then it is centred).
struct TableCell {
    QString text;
    std::optional<double> key;

    TableCell(QString t) : text(std::move(t)) {}              // NOLINT: a plain text cell
    TableCell(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT
    TableCell(QString t, double k) : text(std::move(t)), key(k) {}
};
using TableRow = std::vector<TableCell>;

class Table : public QTableWidget {
  public:
    explicit Table(QWidget* parent = nullptr);

    // Replaces headings and rows as a whole, then sorts again by the user's last chosen column (before any
    // click: the first column, descending, as a new header does).
    void fill(const QStringList& headers, const std::vector<TableRow>& rows);

  private:
    // Each column as wide as its heading and its widest cells.
    void fit_columns(const std::vector<TableRow>& rows);
};

}  // namespace corvane
