// The general widgets over real queries: lookup values and rebuilds, masked date and time
// boxes, the grid's column mapping, sorting, narrowing and current-row keeping, the pick
// dialog and the task item.
#include "db/TestDb.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Typing.h"

#include "data/Query.h"
#include "widgets/CaptionLabel.h"
#include "widgets/DataGrid.h"
#include "widgets/GroupFrame.h"
#include "widgets/Dialogs.h"
#include "widgets/Look.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/PickDialog.h"
#include "widgets/ShapedLine.h"
#include "widgets/TaskItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The topics a department may use, with their kind, as the topic search lists them.
const char* topicsSql
    = "select risk_second_choice.*, risk_main_choice.*, risk_department.*, "
      "(case when risk_second_choice.risk_department = 'GLOBAL' then 'Global' "
      "  when risk_second_choice.risk_department = :xdep "
      "       and risk_second_choice.public_topic = false then 'Private' "
      "  when risk_second_choice.risk_department <> :xdep "
      "       and risk_second_choice.public_topic = true then 'Public' "
      "  else 'Unknow' end) as total, "
      "cast('2026-03-05' as date) as written "
      "from risk_second_choice "
      "left join risk_main_choice on risk_second_choice.risk_main_choice = "
      "risk_main_choice.main_id "
      "left join risk_department on risk_second_choice.risk_department = risk_department.dep_code "
      "where risk_second_choice.public_topic = true or risk_second_choice.risk_department = :xdep "
      "   or risk_second_choice.risk_department = 'GLOBAL' "
      "order by risk_second_choice_id";

// Sixty departments P01..P60, listed from the highest code a page at a time.
const char* const pagedDepartmentsSql
    = "select dep_code, detail from risk_department where dep_code in (:xpage_keys)";

void pageThroughDepartments(Query& q, int pageSize, int firstPageSize)
{
    TestDb::exec("insert into risk_department (dep_code, detail) select concat('P', lpad(seq, 2, "
                 "'0')), concat('แผนก ', seq) from seq_1_to_60");
    q.setPaging("select dep_code from risk_department where dep_code like 'P%' "
                "order by dep_code desc",
        "dep_code", pageSize, firstPageSize);
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QIcon swatch(Qt::GlobalColor color)
{
    QPixmap p(16, 16);
    p.fill(color);
    return QIcon(p);
}

GridColumn col(const QString& name, const QString& caption, const QString& field,
    GridColumn::Kind kind = GridColumn::Text, int width = 100)
{
    GridColumn c;
    c.name = name;
    c.caption = caption;
    c.field = field;
    c.kind = kind;
    c.width = width;
    return c;
}

void declareTopicColumns(DataGrid& grid)
{
    grid.addColumn(col("colNo", "[ID]", "", GridColumn::RowNumber, 36));
    GridColumn kind = col("colKind", "", "total", GridColumn::PictureText, 80);
    kind.pictures.insert("Private", { swatch(Qt::red), "Private" });
    kind.pictures.insert("Public", { swatch(Qt::green), "Public" });
    kind.pictures.insert("Global", { swatch(Qt::blue), "Global" });
    grid.addColumn(kind);
    grid.addColumn(col("colDetail", "", "detail", GridColumn::Text, 220));
    grid.addColumn(col("colMain", "ตะกร้าหลัก", "detail_1"));
    grid.addColumn(col("colDep", "หน่วยงานที่ควบคุม", "detail_2"));
    grid.addColumn(col("colId", "ID", "risk_second_choice_id", GridColumn::Text, 40));
    grid.addColumn(col("colHn", "HN", "need_hn", GridColumn::Check, 40));
    grid.addColumn(col("colClinic", "", "clinic"));
    grid.addColumn(col("colWritten", "", "written"));
}

QStringList shownIds(const DataGrid& grid)
{
    QStringList ids;
    for (int row = 0; row < grid.rowCount(); ++row)
        ids << grid.cellText(row, "colId");
    return ids;
}

int displayRowOfId(const DataGrid& grid, const QString& id)
{
    return int(shownIds(grid).indexOf(id));
}

void clickHeader(DataGrid& grid, int section)
{
    QHeaderView* header = grid.view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT

    Connection* conn = nullptr;
    ScriptedDialogs* dialogs = nullptr;

    // A department's topics in a shown grid with the declared topic columns.
    void showTopicsOf(const char* department, Query& q, DataGrid& grid)
    {
        q.setParam("xdep", QString::fromLatin1(department));
        q.execute();
        declareTopicColumns(grid);
        grid.setQuery(&q);
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }

private slots:
    void initTestCase()
    {
        conn = new Connection(this);
        TestDb::configure(*conn);
        // An error box from a widget must be recorded, never block the test in a modal loop.
        dialogs = ScriptedDialogs::install();
    }
    void init() { TestDb::reset(); }

    // Icons are drawn from their pictures when shown: at the density asked for, greyed when
    // disabled, and never an empty square.
    void iconsAreDrawnAtTheSizeAndStateAsked()
    {
        const QIcon icon = Look::icon(QStringLiteral("search"));
        QVERIFY(!icon.isNull());
        const QPixmap normal = icon.pixmap(QSize(16, 16), 1.0);
        const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
        const QPixmap disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled);
        QCOMPARE(normal.size(), QSize(16, 16));
        QCOMPARE(sharp.size(), QSize(32, 32));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        auto inked = [](const QPixmap& pm) {
            const QImage image = pm.toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += qAlpha(image.pixel(x, y)) > 0;
            return n;
        };
        QVERIFY(inked(normal) > 20);
        QVERIFY(inked(sharp) > 3 * inked(normal));
        QVERIFY(normal.toImage() != disabled.toImage());
    }

    void cleanup()
    {
        const auto shown = dialogs->take();
        for (const auto& s : shown)
            qWarning() << "unexpected box:" << s.kind << s.text;
        QVERIFY(shown.isEmpty());
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // --- LookupComboBox -------------------------------------------------------------------

    void lookupKeepsTextKeyAcrossRebuilds()
    {
        Query q(conn,
            "select dep_code, detail from risk_department where dep_code <> :xexcept "
            "order by dep_code");
        q.setParam("xexcept", QString(""));
        q.execute(); // ER, IPD1, IT, OPD, RM
        LookupComboBox box;
        box.setListSource(&q, "dep_code", "detail");
        QCOMPARE(box.count(), 5);
        QCOMPARE(box.itemIndex(), -1);
        QCOMPARE(box.displayText(), QString());

        QSignalSpy changed(&box, &LookupComboBox::valueChanged);
        box.setValue(QString("opd")); // keys compare without regard to case
        QCOMPARE(box.itemIndex(), 3);
        QCOMPARE(box.displayText(), QString("ผู้ป่วยนอก"));
        QCOMPARE(box.currentText(), QString("ผู้ป่วยนอก"));
        QCOMPARE(changed.count(), 1);

        // Executed again without that row: the value stays, nothing is shown.
        q.setParam("xexcept", QString("OPD"));
        q.execute();
        QCOMPARE(box.count(), 4);
        QCOMPARE(box.itemIndex(), -1);
        QCOMPARE(box.displayText(), QString());
        QCOMPARE(box.value().toString(), QString("opd"));

        // The row is back: the kept value is shown again, at its new position.
        q.setParam("xexcept", QString("ER"));
        q.execute(); // IPD1, IT, OPD, RM
        QCOMPARE(box.itemIndex(), 2);
        QCOMPARE(box.displayText(), QString("ผู้ป่วยนอก"));

        q.close();
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.itemIndex(), -1);
        QCOMPARE(box.value().toString(), QString("opd"));
        // Rebuilding is not a change of the value.
        QCOMPARE(changed.count(), 1);
    }

    // The box is as wide as 24 characters and an icon, however long its rows are (none is
    // measured), exactly as QComboBox sizes itself by that policy.
    void lookupSizedByTextLength()
    {
        Query q(conn,
            "select dep_code, concat(detail, repeat(' ยาวมาก', 40)) as detail "
            "from risk_department order by dep_code");
        q.execute();
        LookupComboBox box;
        box.setListSource(&q, "dep_code", "detail");
        QComboBox reference;
        reference.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        reference.setMinimumContentsLength(24);
        reference.setModel(&q);
        reference.setModelColumn(1);
        QCOMPARE(box.sizeHint(), reference.sizeHint());
        QCOMPARE(box.minimumSizeHint(), reference.minimumSizeHint());
        QVERIFY(box.sizeHint().width() < box.fontMetrics().horizontalAdvance(box.itemText(0)));
        // The list still opens, with every row.
        box.showPopup();
        QCOMPARE(box.view()->model()->rowCount(), 5);
        box.hidePopup();
    }

    void lookupIntegerKeys_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer key") << QVariant(3) << 2 << "ทรัพย์สินของโรงพยาบาล";
        QTest::newRow("same key as text") << QVariant(QString("2")) << 1 << "เจ้าหน้าที่";
        QTest::newRow("0 is nothing chosen") << QVariant(0) << -1 << "";
        QTest::newRow("-1 is nothing chosen") << QVariant(-1) << -1 << "";
        QTest::newRow("null") << QVariant() << -1 << "";
        QTest::newRow("no such row") << QVariant(99) << -1 << "";
    }
    void lookupIntegerKeys()
    {
        QFETCH(QVariant, value);
        QFETCH(int, index);
        QFETCH(QString, shown);
        Query q(conn, "select * from risk_effect order by effect_id");
        q.execute();
        LookupComboBox box;
        box.setListSource(&q, "effect_id", "detail");
        box.setValue(1); // a value before, so that every row changes it
        box.setValue(value);
        QCOMPARE(box.itemIndex(), index);
        QCOMPARE(box.currentIndex(), index);
        QCOMPARE(box.displayText(), shown);
        QCOMPARE(box.value(), value);
    }

    void lookupItemIndexAndUserChoice()
    {
        Query q(conn, "select * from risk_effect order by effect_id");
        q.execute();
        LookupComboBox box;
        box.setListSource(&q, "effect_id", "detail");
        box.setValue(0);
        QSignalSpy changed(&box, &LookupComboBox::valueChanged);

        box.setItemIndex(0);
        QCOMPARE(box.value().toInt(), 1);
        QCOMPARE(changed.count(), 1);
        box.setItemIndex(-1);
        QVERIFY(box.value().isNull());
        QCOMPARE(box.itemIndex(), -1);
        box.setItemIndex(7); // no such row: nothing chosen
        QCOMPARE(box.itemIndex(), -1);
        QCOMPARE(changed.count(), 2);

        // The keyboard chooses the next row.
        box.setValue(1);
        changed.clear();
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(box.itemIndex(), 1);
        QCOMPARE(box.value().toInt(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 2);

        // So does a click in the drop-down list.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QAbstractItemView* list = box.view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        // The list shows the statement's own rows: its shown column is the box's model column.
        const QRect third = list->visualRect(list->model()->index(2, box.modelColumn()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QTRY_COMPARE(box.value().toInt(), 3);
        QCOMPARE(box.displayText(), QString("ทรัพย์สินของโรงพยาบาล"));
        QCOMPARE(changed.count(), 2);
    }

    // The box shows the statement's own rows, not a copy, however they come: a value whose
    // row arrives with a later page is shown then, and a source without the named columns
    // lists nothing. None of it is a change of the value.
    void lookupOverTheStatementsOwnRows()
    {
        Query q(
            conn, "select dep_code, detail from risk_department where dep_code in (:xpage_keys)");
        q.setPaging("select dep_code from risk_department order by dep_code", "dep_code", 2, 2);
        q.execute(); // ER, IPD1; then IT, OPD; then RM
        LookupComboBox box;
        box.setListSource(&q, "dep_code", "detail");
        QCOMPARE(box.model(), &q);
        QSignalSpy changed(&box, &LookupComboBox::valueChanged);
        box.setValue(QString("RM"));
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemIndex(), -1);
        q.fetchMoreRows();
        QCOMPARE(box.count(), 4);
        QCOMPARE(box.itemIndex(), -1);
        q.fetchMoreRows();
        QCOMPARE(box.count(), 5);
        QCOMPARE(box.itemIndex(), 4);
        QCOMPARE(box.displayText(), QString("งานบริหารความเสี่ยง"));
        QCOMPARE(box.currentText(), QString("งานบริหารความเสี่ยง"));

        box.setListSource(&q, "dep_code", "no_such_column");
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.itemIndex(), -1);
        QCOMPARE(box.displayText(), QString());
        box.setListSource(&q, "dep_code", "detail");
        QCOMPARE(box.count(), 5);
        QCOMPARE(box.itemIndex(), 4);
        QCOMPARE(box.value().toString(), QString("RM"));
        QCOMPARE(changed.count(), 1);

        // Read again from the start: the first page only, without the value's row.
        q.execute();
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemIndex(), -1);
        QCOMPARE(box.value().toString(), QString("RM"));
        QCOMPARE(changed.count(), 1);
    }

    // --- MaskedEdit -----------------------------------------------------------------------

    void maskedText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("parsed"); // ISO text, empty when not a real date or time
        const int d = MaskedEdit::Date;
        const int t = MaskedEdit::Time;
        QTest::newRow("date blank") << d << ""
                                    << "  /  /    "
                                    << "";
        QTest::newRow("date half-typed") << d << "1302"
                                         << "13/02/    "
                                         << "";
        QTest::newRow("date 31 Feb") << d << "31022026"
                                     << "31/02/2026"
                                     << "";
        QTest::newRow("date 29 Feb leap") << d << "29022024"
                                          << "29/02/2024"
                                          << "2024-02-29";
        QTest::newRow("date 29 Feb other") << d << "29022026"
                                           << "29/02/2026"
                                           << "";
        QTest::newRow("date day 0") << d << "00012026"
                                    << "00/01/2026"
                                    << "";
        QTest::newRow("date month 13") << d << "01132026"
                                       << "01/13/2026"
                                       << "";
        QTest::newRow("date year 0") << d << "01010000"
                                     << "01/01/0000"
                                     << "";
        QTest::newRow("date letters refused") << d << "ab"
                                              << "  /  /    "
                                              << "";
        QTest::newRow("date real") << d << "05032026"
                                   << "05/03/2026"
                                   << "2026-03-05";
        QTest::newRow("time blank") << t << ""
                                    << "  :  :  "
                                    << "";
        QTest::newRow("time half-typed") << t << "1345"
                                         << "13:45:  "
                                         << "";
        QTest::newRow("time hour 25") << t << "254500"
                                      << "25:45:00"
                                      << "";
        QTest::newRow("time minute 61") << t << "236100"
                                        << "23:61:00"
                                        << "";
        QTest::newRow("time 25:61") << t << "256100"
                                    << "25:61:00"
                                    << "";
        QTest::newRow("time midnight") << t << "000000"
                                       << "00:00:00"
                                       << "00:00:00";
        QTest::newRow("time real") << t << "134530"
                                   << "13:45:30"
                                   << "13:45:30";
    }
    void maskedText()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, parsed);
        MaskedEdit edit(MaskedEdit::Kind(kind), nullptr);
        edit.clear();
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.maskedText(), shown);
        if (kind == MaskedEdit::Date) {
            const auto date = edit.date();
            QCOMPARE(date.has_value(), !parsed.isEmpty());
            if (date)
                QCOMPARE(date->toString(Qt::ISODate), parsed);
            QVERIFY(!edit.time());
        } else {
            const auto time = edit.time();
            QCOMPARE(time.has_value(), !parsed.isEmpty());
            if (time)
                QCOMPARE(time->toString(Qt::ISODate), parsed);
            QVERIFY(!edit.date());
        }
    }

    void maskedStartsBlankAndSets()
    {
        MaskedEdit date(MaskedEdit::Date);
        QCOMPARE(date.maskedText(), MaskedEdit::blankDate()); // no default of today
        QCOMPARE(date.text(), QString("//"));
        QCOMPARE(date.maxLength(), 10);
        date.setDate(QDate(2026, 3, 5));
        QCOMPARE(date.maskedText(), QString("05/03/2026"));
        date.setMaskedText(MaskedEdit::blankDate());
        QCOMPARE(date.maskedText(), MaskedEdit::blankDate());
        QVERIFY(!date.date());
        date.setDate(QDate());
        QCOMPARE(date.maskedText(), MaskedEdit::blankDate());

        MaskedEdit time(MaskedEdit::Time);
        QCOMPARE(time.maskedText(), QString("00:00:00"));
        QCOMPARE(time.maxLength(), 8);
        QVERIFY(!time.pickerButton());
        time.setTime(QTime(7, 5, 9));
        QCOMPARE(time.maskedText(), QString("07:05:09"));
    }

    void maskedDatePickerWritesChosenDay()
    {
        QWidget window;
        auto* edit = new MaskedEdit(MaskedEdit::Date, &window);
        edit->setGeometry(10, 10, 160, 26);
        window.resize(300, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolButton* button = edit->pickerButton();
        QVERIFY(button);
        // The button sits inside the box's right edge.
        QVERIFY(edit->rect().contains(button->geometry()));
        QVERIFY(button->geometry().right() >= edit->width() - 6);

        edit->setDate(QDate(2026, 3, 5));
        QTest::mouseClick(button, Qt::LeftButton);
        auto* calendar = edit->findChild<QCalendarWidget*>();
        QVERIFY(calendar);
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 5));

        // Choose another day with the keyboard: Enter takes it.
        calendar->setSelectedDate(QDate(2026, 2, 14));
        auto* days = calendar->findChild<QTableView*>();
        QVERIFY(days);
        QTest::keyClick(days, Qt::Key_Return);
        QCOMPARE(edit->maskedText(), QString("14/02/2026"));
        QCOMPARE(edit->date(), std::optional<QDate>(QDate(2026, 2, 14)));
        QTRY_VERIFY(!edit->findChild<QCalendarWidget*>() || !calendar->isVisible());
    }

    // --- DataGrid -------------------------------------------------------------------------

    void gridMapsDeclaredColumns()
    {
        Query q(conn, topicsSql);
        q.setParam("xdep", QString("ER"));
        q.execute(); // ids 1, 2, 3, 5, 6, 7
        DataGrid grid;
        declareTopicColumns(grid);
        grid.setQuery(&q);
        QAbstractItemModel* model = grid.view()->model();

        QStringList headers;
        for (int i = 0; i < grid.columnCount(); ++i)
            headers << model->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers,
            QStringList({ "[ID]", "total", "detail", "ตะกร้าหลัก", "หน่วยงานที่ควบคุม", "ID", "HN",
                "clinic", "written" }));
        QCOMPARE(grid.view()->columnWidth(grid.columnIndex("colDetail")), 220);
        QCOMPARE(grid.view()->columnWidth(grid.columnIndex("colId")), 40);

        QCOMPARE(shownIds(grid), QStringList({ "1", "2", "3", "5", "6", "7" }));
        QCOMPARE(grid.cellText(0, "colDetail"), QString("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QCOMPARE(grid.cellText(0, "colMain"), QString("ความปลอดภัยด้านยา"));
        QCOMPARE(grid.cellText(2, "colDep"), QString("หอผู้ป่วยใน 1"));
        QCOMPARE(grid.cellText(3, "colDep"), QString()); // NULL shows nothing
        QCOMPARE(grid.cellText(0, "colWritten"), QString("05/03/2026"));
        for (int row = 0; row < grid.rowCount(); ++row)
            QCOMPARE(grid.cellText(row, "colNo"), QString::number(row + 1));

        // Picture and text by value; "Unknow" is not mapped and shows neither.
        const QStringList kinds = { "Private", "", "Public", "Global", "Global", "Global" };
        for (int row = 0; row < grid.rowCount(); ++row) {
            QCOMPARE(grid.cellText(row, "colKind"), kinds.at(row));
            QCOMPARE(grid.cellHasPicture(row, "colKind"), !kinds.at(row).isEmpty());
        }

        // A flag is a read-only check mark without text.
        const int hn = grid.columnIndex("colHn");
        QCOMPARE(model->index(0, hn).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model->index(2, hn).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(grid.cellText(0, "colHn"), QString());
        const Qt::ItemFlags flags = model->index(0, hn).flags();
        QVERIFY(!(flags & Qt::ItemIsUserCheckable));
        QVERIFY(!(flags & Qt::ItemIsEditable));
        QCOMPARE(grid.view()->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Executed again: new rows, the same columns and widths.
        q.setParam("xdep", QString("IPD1"));
        q.execute();
        QCOMPARE(shownIds(grid), QStringList({ "2", "3", "4", "5", "6", "7" }));
        QCOMPARE(grid.cellText(1, "colKind"), QString()); // own public topic: "Unknow"
        QCOMPARE(grid.cellText(2, "colKind"), QString("Private"));
        QCOMPARE(grid.view()->columnWidth(grid.columnIndex("colDetail")), 220);
        QCOMPARE(grid.view()->columnWidth(grid.columnIndex("colId")), 40);
    }

    void gridSortsByHeaderAndNumbersDisplayOrder()
    {
        Query q(conn, topicsSql);
        DataGrid grid;
        showTopicsOf("ER", q, grid);
        if (QTest::currentTestFailed())
            return;
        const int idColumn = grid.columnIndex("colId");

        clickHeader(grid, idColumn); // ascending
        clickHeader(grid, idColumn); // descending
        QCOMPARE(shownIds(grid), QStringList({ "7", "6", "5", "3", "2", "1" }));
        QCOMPARE(grid.sourceRow(0), 5);
        QCOMPARE(grid.sourceRow(5), 0);
        for (int row = 0; row < grid.rowCount(); ++row)
            QCOMPARE(grid.cellText(row, "colNo"), QString::number(row + 1));

        // Sorted by the kind's text: numbers still follow the display order.
        grid.view()->sortByColumn(grid.columnIndex("colKind"), Qt::AscendingOrder);
        QCOMPARE(grid.cellText(0, "colKind"), QString()); // the unmapped value sorts as ""
        QCOMPARE(grid.cellText(5, "colKind"), QString("Public"));
        for (int row = 0; row < grid.rowCount(); ++row)
            QCOMPARE(grid.cellText(row, "colNo"), QString::number(row + 1));

        // Clicking a header three times gives back the query's order.
        grid.view()->sortByColumn(idColumn, Qt::AscendingOrder);
        clickHeader(grid, idColumn); // descending
        clickHeader(grid, idColumn); // unsorted
        QCOMPARE(shownIds(grid), QStringList({ "1", "2", "3", "5", "6", "7" }));
    }

    void gridKeepsCurrentRowWithQuery()
    {
        Query q(conn, topicsSql);
        DataGrid grid;
        showTopicsOf("ER", q, grid);
        if (QTest::currentTestFailed())
            return;
        QTableView* view = grid.view();
        QCOMPARE(q.currentRow(), 0);
        QCOMPARE(view->currentIndex().row(), 0);

        view->sortByColumn(grid.columnIndex("colId"), Qt::DescendingOrder);
        QCOMPARE(view->currentIndex().row(), displayRowOfId(grid, "1")); // still the same row

        // The query moves: the view follows, through the sorting.
        q.setCurrentRow(2); // id 3
        QCOMPARE(view->currentIndex().row(), displayRowOfId(grid, "3"));
        QVERIFY(view->selectionModel()->isRowSelected(view->currentIndex().row(), {}));

        // The user moves: the query follows.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Up); // id 5 is shown above id 3
        QCOMPARE(q.asText("risk_second_choice_id"), QString("5"));
        QCOMPARE(q.currentRow(), grid.sourceRow(view->currentIndex().row()));

        // Executed again: the view shows the query's new current row.
        q.setParam("xdep", QString("IPD1"));
        q.execute();
        QCOMPARE(q.currentRow(), 0);
        QCOMPARE(grid.cellText(view->currentIndex().row(), "colId"), QString("2"));

        q.close();
        QVERIFY(!view->currentIndex().isValid());
        QCOMPARE(grid.rowCount(), 0);
    }

    void gridCellClickComesAfterCurrentRow()
    {
        Query q(conn, topicsSql);
        DataGrid grid;
        showTopicsOf("ER", q, grid);
        if (QTest::currentTestFailed())
            return;
        grid.view()->sortByColumn(grid.columnIndex("colId"), Qt::DescendingOrder);

        struct Click {
            int row;
            QString column;
            QString detailAtSignal;
        };
        QList<Click> clicks;
        connect(&grid, &DataGrid::cellClicked, this, [&](int row, const QString& column) {
            clicks.append({ row, column, q.asText("detail") });
        });

        // A real mouse click on the second shown row (id 6).
        QTableView* view = grid.view();
        const QModelIndex cell = view->model()->index(1, grid.columnIndex("colDetail"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).row, 1);
        QCOMPARE(clicks.at(0).column, QString("colDetail"));
        QCOMPARE(clicks.at(0).detailAtSignal, QString("ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)"));
        QCOMPARE(q.currentRow(), 4);

        // The same programmatically; a field name finds its column.
        grid.clickCell(3, "colId");
        grid.clickCell(3, "detail");
        QCOMPARE(clicks.size(), 3);
        QCOMPARE(clicks.at(1).column, QString("colId"));
        QCOMPARE(clicks.at(1).detailAtSignal, QString("อุปกรณ์การแพทย์ชำรุด"));
        QCOMPARE(clicks.at(2).column, QString("colDetail"));
        QCOMPARE(q.asText("risk_second_choice_id"), QString("3"));

        // From the keyboard: arrows move the row, Enter chooses it.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(clicks.size(), 3);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(clicks.size(), 4);
        QCOMPARE(clicks.at(3).row, 4);
        QCOMPARE(clicks.at(3).detailAtSignal, q.asText("detail"));
        QCOMPARE(q.currentRow(), grid.sourceRow(4));
    }

    void gridStaysOnRowThatCannotBePosted()
    {
        Query q(conn, topicsSql);
        q.setParam("xdep", QString("ER"));
        q.execute();
        DataGrid grid;
        declareTopicColumns(grid);
        grid.setQuery(&q);
        QSignalSpy clicked(&grid, &DataGrid::cellClicked);

        // An edited row with nowhere to post it: moving off it fails.
        q.setField("detail", QString("แก้ไข"));
        grid.clickCell(2, "colDetail");
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).kind, QString("error"));
        QCOMPARE(shown.at(0).text, QString("No table to post the row to"));
        QCOMPARE(clicked.count(), 0); // the handler must not read the wrong row
        QCOMPARE(q.currentRow(), 0);
        QTRY_COMPARE(grid.view()->currentIndex().row(), 0);
        QCOMPARE(grid.cellText(0, "colDetail"), QString("แก้ไข"));
        q.cancelEdit();
    }

    void widgetsOutliveTheirQuery()
    {
        // A window may destroy its queries before its grids and lookup boxes.
        auto* q = new Query(conn, topicsSql);
        q->setParam("xdep", QString("ER"));
        q->execute();
        DataGrid grid;
        declareTopicColumns(grid);
        grid.setQuery(q);
        LookupComboBox box;
        box.setListSource(q, "risk_second_choice_id", "detail");
        box.setValue(3);
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.rowCount(), 6);
        QCOMPARE(box.displayText(), QString("อุปกรณ์การแพทย์ชำรุด"));

        delete q;
        QCOMPARE(grid.rowCount(), 0);
        QVERIFY(!grid.query());
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.itemIndex(), -1);
        grid.clickCell(0, "colDetail");
        QVERIFY(!grid.grab().isNull());
    }

    void gridSearchBoxNarrows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("nothing typed") << "" << QStringList { "1", "2", "3", "5", "6", "7" };
        QTest::newRow("upper case") << "NON CLINIC" << QStringList { "3", "6" };
        QTest::newRow("lower case") << "non clinic" << QStringList { "3", "6" };
        QTest::newRow("picture text counts") << "global" << QStringList { "5", "6", "7" };
        QTest::newRow("unshown value does not") << "unknow" << QStringList {};
        QTest::newRow("Thai in another column") << "หอผู้ป่วย" << QStringList { "3" };
        QTest::newRow("date as shown")
            << "05/03/2026" << QStringList { "1", "2", "3", "5", "6", "7" };
        QTest::newRow("date as stored") << "2026-03-05" << QStringList {};
    }
    void gridSearchBoxNarrows()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        Query q(conn, topicsSql);
        q.setParam("xdep", QString("ER"));
        q.execute();
        DataGrid grid;
        declareTopicColumns(grid);
        grid.setQuery(&q);
        QVERIFY(grid.searchBox()->isHidden());
        grid.setSearchBoxVisible(true);
        QVERIFY(!grid.searchBox()->isHidden());

        Typing::type(grid.searchBox(), text);
        QCOMPARE(grid.searchBox()->text(), text);
        QCOMPARE(shownIds(grid), ids);
        for (int row = 0; row < grid.rowCount(); ++row)
            QCOMPARE(grid.cellText(row, "colNo"), QString::number(row + 1));
        // The query's current row is a shown row whenever there is one.
        if (!ids.isEmpty())
            QCOMPARE(q.currentRow(), grid.sourceRow(grid.view()->currentIndex().row()));

        grid.setSearchBoxVisible(false); // hiding the box drops the narrowing
        QCOMPARE(grid.rowCount(), 6);
    }

    // A plain view over a paged query reads on by itself as the user scrolls, as Qt views do:
    // the rows that fill it, then more whenever its last row comes into sight.
    void viewReadsOnAsItScrolls()
    {
        Query q(conn, pagedDepartmentsSql);
        pageThroughDepartments(q, 5, 5);
        q.execute();
        QTableView view;
        view.setModel(&q);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(q.recordCount() > 5);
        QTest::qWait(20);
        QVERIFY2(q.recordCount() < 60, "only what comes into sight is read");
        const int firstRows = q.recordCount();
        view.scrollToBottom();
        QTRY_VERIFY(q.recordCount() > firstRows);
        QTRY_VERIFY(([&] {
            view.scrollToBottom();
            return !q.hasMoreRows();
        }()));
        QCOMPARE(q.recordCount(), 60);
        QCOMPARE(q.index(59, 0).data().toString(), QString("P01"));
    }

    // The grid reads a long list whole by itself. The rows it reads below the screen do not
    // make it paint the rows on screen again for every page, and a page whose rows were all
    // deleted meanwhile does not end the reading.
    void gridReadsALongListWholeWithoutRepaintingIt()
    {
        Query q(conn, pagedDepartmentsSql);
        pageThroughDepartments(q, 5, 10);
        q.execute();
        q.fetchMoreRows(); // every key, and P50..P46
        TestDb::exec("delete from risk_department where dep_code between 'P41' and 'P45'");

        DataGrid grid;
        grid.addColumn(col("colCode", "", "dep_code"));
        grid.addColumn(col("colDetail", "", "detail"));
        PaintCounter counter;
        grid.view()->viewport()->installEventFilter(&counter);
        grid.setQuery(&q); // nine more reads, one of them finds nothing
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTRY_COMPARE(grid.view()->model()->rowCount(), 55);
        QTest::qWait(50);
        QVERIFY2(counter.paints <= 3, qPrintable(QString::number(counter.paints)));
        QVERIFY(!q.hasMoreRows());
        QCOMPARE(grid.cellText(0, "colCode"), QString("P60"));
        QCOMPARE(grid.cellText(15, "colCode"), QString("P40"));
        QCOMPARE(grid.cellText(54, "colCode"), QString("P01"));
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // --- PickDialog -----------------------------------------------------------------------

    void pickDialogShape()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 800, 600);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        PickDialog dialog(&parent);
        dialog.setTitle("คุณต้องการบันทึก ข้อมูลความเสี่ยง ?");
        QCOMPARE(dialog.windowTitle(), QString("คุณต้องการบันทึก ข้อมูลความเสี่ยง ?"));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.minimumSize(), QSize(280, 270));
        QCOMPARE(dialog.maximumSize(), QSize(280, 270));
        QCOMPARE(dialog.list()->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!dialog.list()->isSortingEnabled());
        QStringList buttons;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            buttons << b->text();
        buttons.sort();
        QCOMPARE(buttons, QStringList({ "Cancel", "OK" }));

        dialog.setItems({ "b", "a" });
        dialog.addItem(" ");
        QCOMPARE(dialog.items(), QStringList({ "b", "a", " " })); // kept in order, blanks kept
        dialog.clearItems();
        QCOMPARE(dialog.items(), QStringList());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 40, "centred on its parent");
        dialog.hide();
    }

    void pickDialogKeys()
    {
        PickDialog dialog;
        dialog.setItems({ "one", "two" });

        // A double-click on a line does not end it.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget* list = dialog.list();
        const QPoint line = list->visualItemRect(list->item(1)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
        QVERIFY(dialog.isVisible());
        QCOMPARE(list->currentRow(), 1);

        // Enter in the list is OK.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Esc is Cancel.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(dialog.list(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // The buttons.
        dialog.show();
        auto* ok = dialog.findChild<QPushButton*>("btnOK");
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void pickThroughScriptedDialogs()
    {
        PickDialog dialog;
        dialog.setTitle("คุณต้องการบันทึก ข้อมูลความเสี่ยง ?");
        dialog.setItems({ "-------------------", "serial number : 05032026134530", " " });
        dialogs->answer(false);
        QVERIFY(!Dialogs::pick(dialog));
        dialogs->answer(true);
        QVERIFY(Dialogs::pick(dialog));
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).kind, QString("pick"));
        QCOMPARE(shown.at(1).text, QString("คุณต้องการบันทึก ข้อมูลความเสี่ยง ?"));
        QCOMPARE(shown.at(1).lines,
            QStringList({ "-------------------", "serial number : 05032026134530", " " }));
    }

    // --- CaptionLabel and ShapedLine -------------------------------------------------------

    // Sized and drawn as a plain QLabel with the same text, font and alignment: the same size
    // hints, and the ink in the same place; also after its text or font changes.
    // A box drawn once and then copied looks as QGroupBox draws it (to within one level of
    // rounding, the picture being laid over the window rather than drawn on it), each time: for
    // a title or none, disabled, after a new title, a new size and a new palette (none of which
    // may show the picture kept from before).
    void groupFrameLooksAsAGroupBox()
    {
        QWidget window;
        auto* mine = new GroupFrame(QStringLiteral("  เหตุการณ์  "), &window);
        auto* plain = new QGroupBox(QStringLiteral("  เหตุการณ์  "), &window);
        const auto same = [&](const char* step) {
            const QImage a = mine->grab().toImage();
            const QImage b = plain->grab().toImage();
            QCOMPARE(a.size(), b.size());
            int worst = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    worst = qMax(worst,
                        qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                            qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q)))));
                }
            }
            QVERIFY2(worst <= 1, qPrintable(QStringLiteral("%1: %2 levels").arg(step).arg(worst)));
        };
        const auto both = [&](auto&& change) {
            change(static_cast<QGroupBox*>(mine));
            change(plain);
        };
        both([](QGroupBox* box) { box->resize(300, 120); });
        same("first");
        same("again, from the kept picture");
        both([](QGroupBox* box) { box->setTitle(QStringLiteral("การแก้ไขเบื้องต้น")); });
        same("new title");
        both([](QGroupBox* box) { box->setTitle(QString()); });
        same("no title");
        both([](QGroupBox* box) { box->resize(180, 260); });
        same("new size");
        both([](QGroupBox* box) { box->setEnabled(false); });
        same("disabled");
        both([](QGroupBox* box) {
            box->setEnabled(true);
            QPalette palette = box->palette();
            palette.setColor(QPalette::WindowText, Qt::darkRed);
            palette.setColor(QPalette::Window, QColor(255, 250, 230));
            box->setPalette(palette);
            box->setTitle(QStringLiteral("หน่วยงาน"));
        });
        same("new palette");
        both([](QGroupBox* box) { box->setCheckable(true); });
        same("checkable");
    }

    void captionLabelMatchesPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bold");
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("thai") << "หน่วยงานที่เกี่ยวข้อง :" << left << false;
        QTest::newRow("thai bold centred") << "ต้องการปั๊ม" << int(Qt::AlignCenter) << true;
        QTest::newRow("latin right")
            << "serial number" << int(Qt::AlignRight | Qt::AlignVCenter) << false;
        QTest::newRow("spaces inside") << "ชื่อ  - นามสกุล" << left << false;
        QTest::newRow("one letter") << "A" << int(Qt::AlignCenter) << true;
        QTest::newRow("empty") << "" << left << false;
        // Left to QLabel: several lines, a mnemonic.
        QTest::newRow("two lines") << "บรรทัดแรก\nบรรทัดสอง" << left << false;
        QTest::newRow("mnemonic") << "&Save" << left << false;
    }
    void captionLabelMatchesPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, bold);
        QWidget window;
        auto* mine = new CaptionLabel(text, &window);
        auto* plain = new QLabel(text, &window);
        plain->setTextFormat(Qt::PlainText);
        for (QLabel* label : { static_cast<QLabel*>(mine), plain }) {
            label->setAlignment(Qt::Alignment(alignment));
            if (bold)
                Look::setBold(label, 12);
        }
        auto sameHints = [&] {
            QCOMPARE(mine->sizeHint(), plain->sizeHint());
            QCOMPARE(mine->minimumSizeHint(), plain->minimumSizeHint());
        };
        sameHints();
        // The ink of both, drawn in the same box larger than the text.
        auto ink = [](QLabel* label) {
            label->setGeometry(0, 0, label->sizeHint().width() + 40, 40);
            const QImage image = label->grab().toImage();
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        auto sameInk = [&] {
            const QRect a = ink(mine);
            const QRect b = ink(plain);
            QCOMPARE(a.isEmpty(), b.isEmpty());
            if (!a.isEmpty()) {
                QVERIFY2(qAbs(a.left() - b.left()) <= 1 && qAbs(a.right() - b.right()) <= 1
                        && qAbs(a.top() - b.top()) <= 1 && qAbs(a.bottom() - b.bottom()) <= 1,
                    qPrintable(QStringLiteral("%1,%2 %3x%4 vs %5,%6 %7x%8")
                                   .arg(a.x())
                                   .arg(a.y())
                                   .arg(a.width())
                                   .arg(a.height())
                                   .arg(b.x())
                                   .arg(b.y())
                                   .arg(b.width())
                                   .arg(b.height())));
            }
        };
        sameInk();

        // A new text and a new font are measured and drawn anew, not taken from before.
        const QSize before = mine->sizeHint();
        for (QLabel* label : { static_cast<QLabel*>(mine), plain })
            label->setText(text + QStringLiteral(" ความเสี่ยง"));
        sameHints();
        QVERIFY(mine->sizeHint().width() > before.width());
        sameInk();
        for (QLabel* label : { static_cast<QLabel*>(mine), plain })
            Look::setBold(label, 16);
        sameHints();
        sameInk();
    }

    // A text is shown whole when it fits and ends in an ellipsis when it does not; a new text
    // or width is laid out again.
    void shapedLineElidesToItsWidth()
    {
        const QFont font = QApplication::font();
        const QString text = QStringLiteral("ดูรายการเขียนใบความเสี่ยงย้อนหลัง");
        const int whole = QFontMetrics(font).horizontalAdvance(text);
        ShapedLine line;
        line.set(text, font, whole + 10);
        QCOMPARE(line.shown(), text);
        QVERIFY(qAbs(line.size().width() - whole) <= 1);

        line.set(text, font, whole / 2);
        QVERIFY(line.shown().endsWith(QChar(0x2026)));
        QVERIFY(line.shown().size() < text.size());
        QVERIFY(line.size().width() <= whole / 2);

        line.set(QStringLiteral("Matrix"), font, whole / 2);
        QCOMPARE(line.shown(), QStringLiteral("Matrix"));
        line.set(QStringLiteral("Matrix"), font, 0);
        QVERIFY(line.shown() != QStringLiteral("Matrix"));

        // Drawn where asked: right-aligned ink ends at the box's right edge.
        QImage image(200, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        line.set(QStringLiteral("Matrix"), font);
        {
            QPainter p(&image);
            p.setPen(Qt::black);
            line.draw(&p, QRect(0, 0, 200, 30), Qt::AlignRight | Qt::AlignVCenter);
        }
        int rightmost = -1;
        int leftmost = image.width();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    rightmost = qMax(rightmost, x);
                    leftmost = qMin(leftmost, x);
                }
        QVERIFY(rightmost >= 195);
        QVERIFY(leftmost > 200 - line.size().width() - 3);
    }

    // --- TaskItem -------------------------------------------------------------------------

    void taskItemClicks()
    {
        QWidget window;
        auto* item = new TaskItem(
            swatch(Qt::darkGreen), "เขียนความเสี่ยง", "ระบบการเขียนความเสี่ยงแบบดิจิตอล", &window);
        item->setGeometry(0, 0, 249, 57);
        window.resize(260, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(item->caption(), QString("เขียนความเสี่ยง"));
        QCOMPARE(item->description(), QString("ระบบการเขียนความเสี่ยงแบบดิจิตอล"));
        QVERIFY(qAbs(item->sizeHint().width() - 240) <= 10);
        QCOMPARE(item->sizeHint().height(), 57);
        QVERIFY(item->focusPolicy() & Qt::TabFocus);
        // A new caption (the inbox's count) is drawn, not the one shaped before.
        const QImage before = item->grab().toImage();
        item->setText(QStringLiteral("เขียนความเสี่ยง (3)"));
        QVERIFY(item->grab().toImage() != before);

        QSignalSpy clicked(item, &QAbstractButton::clicked);
        QTest::mouseClick(item, Qt::LeftButton);
        item->setFocus();
        QTest::keyClick(item, Qt::Key_Space);
        QTest::keyClick(item, Qt::Key_Return);
        QTest::keyClick(item, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 4);

        item->setEnabled(false);
        QTest::mouseClick(item, Qt::LeftButton);
        QCOMPARE(clicked.count(), 4);
        QVERIFY(!item->grab().isNull());
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
