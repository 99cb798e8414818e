#include "ui/table.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <functional>

#include "common/text.h"

namespace corvane {

namespace {

// Numbers sort by their value, not by their text ("9,000.00" before "10,000.00"); texts by code point. A
// number keeps its key under Qt::UserRole and is centred; both are answered from the item itself rather
// than stored as two more roles, which would double the cost of filling a large table.
class SortItem : public QTableWidgetItem {
  public:
    SortItem(const QString& text, std::optional<double> key) : QTableWidgetItem(text), key_(key) {}

    QVariant data(int role) const override {
        if (key_ && role == Qt::UserRole) return *key_;
        if (key_ && role == Qt::TextAlignmentRole) return QVariant(int(Qt::AlignCenter));
        return QTableWidgetItem::data(role);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant a = data(Qt::UserRole), b = other.data(Qt::UserRole);
        if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
        return code_point_less(sort_text(*this), sort_text(other));
    }

    // A marked row's first cell, which shows the warning sign before its text.
    void set_sign() {
        signed_ = true;
        setText(ALERT_SIGN + text());
    }

  private:
    static QString sort_text(const QTableWidgetItem& item) {
        const auto* sorted = dynamic_cast<const SortItem*>(&item);
        return sorted && sorted->signed_ ? item.text().mid(ALERT_SIGN.size()) : item.text();
    }

    std::optional<double> key_;
    bool signed_ = false;
};

// Rows whose texts are measured per column: the longest texts by count of characters. Measuring every cell
// (what resizeColumnsToContents does) shapes each text and costs most of a refresh on a year of documents.
constexpr size_t MEASURED_PER_COLUMN = 3;

}  // namespace

void mark(TableRow& row, const QString& why) {
    for (TableCell& cell : row) cell.alert = why;
}

void Table::fit_columns(const std::vector<TableRow>& rows) {
    ensurePolished();  // measure with the style sheet's font and paddings, as the cells will be drawn
    // Under the style sheet the item's size hint comes out a few pixels short of what the cell needs when
    // drawn, and the longest text of a column was elided ("575.…", "HungerStati…"): the text margins and a
    // blank's width on top leave room for it.
    const int slack = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) +
                      fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (int c = 0; c < columnCount(); ++c) {
        std::vector<std::pair<qsizetype, int>> longest;  // (characters, row)
        for (int r = 0; r < int(rows.size()); ++r) {
            if (c >= int(rows[r].size())) continue;
            const TableCell& cell = rows[r][c];
            const qsizetype sign = c == 0 && cell.alert ? ALERT_SIGN.size() : 0;
            longest.emplace_back(cell.text.size() + sign, r);
            std::push_heap(longest.begin(), longest.end(), std::greater<>());
            if (longest.size() > MEASURED_PER_COLUMN) {
                std::pop_heap(longest.begin(), longest.end(), std::greater<>());
                longest.pop_back();
            }
        }
        int width = horizontalHeader()->sectionSizeHint(c);
        for (const auto& [chars, r] : longest)
            width = std::max(width, sizeHintForIndex(model()->index(r, c)).width() + slack);
        setColumnWidth(c, width);
    }
}

Table::Table(QWidget* parent) : QTableWidget(parent) {
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    setSortingEnabled(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setTabKeyNavigation(false);  // Tab leaves the table; the arrow keys walk its cells
}

void Table::fill(const QStringList& headers, const std::vector<TableRow>& rows) {
    setSortingEnabled(false);  // each item stays in the row it is put in; no sort per item
    clear();
    setColumnCount(int(headers.size()));
    setHorizontalHeaderLabels(headers);
    setRowCount(int(rows.size()));
    // Each placed item would tell the view that its cell changed; the view holds nothing of the new rows yet,
    // so one repaint after the last item does the same for a fraction of the cost.
    QSignalBlocker quiet(model());
    for (int i = 0; i < int(rows.size()); ++i) {
        for (int j = 0; j < int(rows[i].size()); ++j) {
            const TableCell& cell = rows[i][j];
            auto* item = new SortItem(cell.text, cell.key);
            if (cell.alert) {
                item->setBackground(ALERT_FILL);
                item->setToolTip(*cell.alert);
                if (j == 0) item->set_sign();
            }
            setItem(i, j, item);
        }
    }
    quiet.unblock();
    viewport()->update();
    fit_columns(rows);
    setSortingEnabled(true);
}

}  // namespace corvane
