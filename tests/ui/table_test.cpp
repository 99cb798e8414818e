#include "ui/table.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "app.h"

namespace corvane {
namespace {

// A table wider than its window: a name, then twelve columns of wide numbers.
std::vector<TableRow> wide_rows() {
    std::vector<TableRow> rows;
    const char* names[] = {"Keeta", "Jahez", "HungerStation", "Ninja"};
    for (int r = 0; r < 4; ++r) {
        TableRow row{names[r]};
        for (int c = 1; c < 13; ++c)
            row.emplace_back(QString("%1,000,000.00").arg(r * 100 + c), r * 100.0 + c);
        rows.push_back(row);
    }
    return rows;
}

QStringList wide_headers() {
    QStringList headers{"App"};
    for (int c = 1; c < 13; ++c) headers << QString("Amount %1").arg(c);
    return headers;
}

// The frozen view stands over the first column, at the viewport's left edge or, right to left, at its right
// edge, and stays there when the table is scrolled to its far end.
TEST(Table, AFrozenFirstColumnStaysInViewWhenTheTableScrollsToItsFarEnd) {
    test::test_app();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(500, 300);
        auto* table = new Table(&window);
        table->resize(500, 300);
        table->freeze_columns(1);
        table->fill(wide_headers(), wide_rows());
        window.show();
        QApplication::processEvents();
        QTableView* frozen = table->frozen_view();
        ASSERT_NE(frozen, nullptr);

        QScrollBar* bar = table->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the table must be wider than its window";
        bar->setValue(bar->maximum());
        QApplication::processEvents();

        // The table's own first column has scrolled away; the frozen one shows it beside the last column.
        const QRect port = table->viewport()->geometry();
        const int first = table->columnViewportPosition(0);
        EXPECT_TRUE(first + table->columnWidth(0) <= 0 || first >= port.width()) << first;
        EXPECT_EQ(frozen->width(), table->columnWidth(0));
        EXPECT_EQ(frozen->geometry().bottom(), port.bottom());
        if (direction == Qt::LeftToRight)
            EXPECT_EQ(frozen->geometry().left(), port.left());
        else
            EXPECT_EQ(frozen->geometry().right(), port.right());
        for (int c = 1; c < table->columnCount(); ++c) EXPECT_TRUE(frozen->isColumnHidden(c)) << c;
        EXPECT_FALSE(frozen->isColumnHidden(0));

        // What lies on top where the first column stands is the frozen view, with the table's rows.
        const QPoint inside = frozen->geometry().center();
        QWidget* top = table->childAt(inside);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top == frozen || frozen->isAncestorOf(top));
        for (int r = 0; r < table->rowCount(); ++r)
            EXPECT_EQ(frozen->model()->index(r, 0).data().toString(), table->item(r, 0)->text());
        EXPECT_EQ(frozen->visualRect(frozen->model()->index(2, 0)).top(),
                  table->visualRect(table->model()->index(2, 0)).top());

        // The keyboard brings a cell that would stand under the frozen column out beside it.
        table->setCurrentCell(1, 1);
        const QRect cell = table->visualRect(table->model()->index(1, 1));
        if (direction == Qt::LeftToRight)
            EXPECT_GE(cell.left(), frozen->width());
        else
            EXPECT_LE(cell.right(), port.width() - frozen->width() - 1);
    }
}

// A click on the frozen heading sorts the whole table, and the table's own sort shows on the frozen
// heading; rows stay level in both views.
TEST(Table, TheFrozenHeadingSortsTheTable) {
    test::test_app();
    QWidget window;
    window.resize(500, 300);
    auto* table = new Table(&window);
    table->resize(500, 300);
    table->freeze_columns(1);
    table->fill(wide_headers(), wide_rows());
    window.show();
    QApplication::processEvents();
    QHeaderView* frozen_heading = table->frozen_view()->horizontalHeader();

    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, 0)->text();
        return out;
    };
    QTest::mouseClick(frozen_heading->viewport(), Qt::LeftButton, {},
                      QPoint(frozen_heading->sectionViewportPosition(0) + 10, 5));
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), 0);
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    QStringList ascending{"HungerStation", "Jahez", "Keeta", "Ninja"};
    QStringList expected = ascending;
    if (order == Qt::DescendingOrder) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);

    // A second click reverses it.
    QTest::mouseClick(frozen_heading->viewport(), Qt::LeftButton, {},
                      QPoint(frozen_heading->sectionViewportPosition(0) + 10, 5));
    EXPECT_NE(table->horizontalHeader()->sortIndicatorOrder(), order);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);

    // Sorting by another column of the table shows on the frozen heading too, and survives a refill.
    table->sortItems(3, Qt::DescendingOrder);
    EXPECT_EQ(frozen_heading->sortIndicatorSection(), 3);
    table->fill(wide_headers(), wide_rows());
    EXPECT_EQ(names(), (QStringList{"Ninja", "HungerStation", "Jahez", "Keeta"}));
    EXPECT_TRUE(table->frozen_view()->isColumnHidden(3));
}

}  // namespace
}  // namespace corvane
