#include "ui/table.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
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
    if (frozen_) frozen_->viewport()->update();
    fit_columns(rows);
    sync_frozen_columns();
    setSortingEnabled(true);
}

void Table::freeze_columns(int count) {
    frozen_count_ = std::max(0, count);
    if (frozen_count_ == 0) {
        delete frozen_;
        frozen_ = nullptr;
        return;
    }
    if (frozen_) {
        sync_frozen_columns();
        return;
    }
    frozen_ = new QTableView(this);
    frozen_->setModel(model());
    frozen_->setSelectionModel(selectionModel());
    // The table keeps the keyboard; the frozen view only shows and takes clicks.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->verticalHeader()->hide();
    frozen_->setAlternatingRowColors(true);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setSelectionBehavior(QAbstractItemView::SelectRows);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows scroll by pixels in both views, so that they stay level; columns slide under the frozen ones.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    frozen_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* heading = frozen_->horizontalHeader();
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setSectionsClickable(true);
    heading->setSortIndicatorShown(true);
    viewport()->stackUnder(frozen_);

    // One sort for both: a click on a frozen heading sorts the table as a click on its own heading would.
    connect(heading, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        QHeaderView* own = horizontalHeader();
        if (own->sortIndicatorSection() != section || own->sortIndicatorOrder() != order)
            own->setSortIndicator(section, order);
    });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int section, Qt::SortOrder order) {
                if (!frozen_) return;
                QHeaderView* other = frozen_->horizontalHeader();
                if (other->sortIndicatorSection() != section || other->sortIndicatorOrder() != order)
                    other->setSortIndicator(section, order);
            });
    frozen_->horizontalHeader()->setSortIndicator(horizontalHeader()->sortIndicatorSection(),
                                                  horizontalHeader()->sortIndicatorOrder());
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!frozen_ || column >= frozen_count_) return;
        frozen_->setColumnWidth(column, size);
        place_frozen();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (frozen_) frozen_->setRowHeight(row, size);
    });
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Columns come and go with each fill; the new ones would show in the frozen view.
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { sync_frozen_columns(); });
    connect(model(), &QAbstractItemModel::columnsRemoved, this, [this] { sync_frozen_columns(); });
    sync_frozen_columns();
    frozen_->show();
}

int Table::frozen_width() const {
    int width = 0;
    for (int c = 0; c < std::min(frozen_count_, columnCount()); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return width;
}

void Table::sync_frozen_columns() {
    if (!frozen_) return;
    for (int c = 0; c < columnCount(); ++c) {
        const bool shown = c < frozen_count_ && !isColumnHidden(c);
        frozen_->setColumnHidden(c, !shown);
        if (shown) frozen_->setColumnWidth(c, columnWidth(c));
    }
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    place_frozen();
}

void Table::place_frozen() {
    if (!frozen_) return;
    const QRect port = viewport()->geometry();
    const int heading = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    const int width = std::min(frozen_width(), port.width());
    // The frozen columns stand where the table's first columns stand unscrolled: at the viewport's left
    // edge, or at its right edge in a right-to-left table.
    const int x = isRightToLeft() ? port.right() + 1 - width : port.left();
    frozen_->horizontalHeader()->setFixedHeight(heading);
    frozen_->setGeometry(x, port.top() - heading, width, port.height() + heading);
    frozen_->setVisible(width > 0);
}

void Table::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    place_frozen();
}

void Table::updateGeometries() {
    QTableWidget::updateGeometries();
    place_frozen();
}

void Table::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableWidget::scrollTo(index, hint);
    // A cell that scrolled into view under the frozen columns is brought out beside them.
    if (!frozen_ || !index.isValid() || index.column() < frozen_count_) return;
    const QRect cell = visualRect(index);
    const int width = frozen_width();
    const int hidden =
        isRightToLeft() ? cell.right() + 1 - (viewport()->width() - width) : width - cell.left();
    if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

}  // namespace corvane
