#include "core/OverviewCharts.h"

#include "data/ThaiDate.h"
#include "widgets/RiskHeatMap.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace Overview {

namespace {

    // Severity score of a group on the matrix's 1-4 scale.
    constexpr std::array<int, HarmGroups> harmSeverity { 1, 2, 3, 4, 2, 4, 0 };

    QChart* newChart(const QString& title)
    {
        auto* chart = new QChart;
        chart->setTitle(title);
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->legend()->setAlignment(Qt::AlignBottom);
        // Every group's name whole in the legend at the page's first size.
        QFont legend = chart->legend()->font();
        legend.setPointSizeF(legend.pointSizeF() * 0.85);
        chart->legend()->setFont(legend);
        chart->setMargins(QMargins(4, 4, 4, 4));
        return chart;
    }

    // A count axis in whole numbers, from 0 to a little over the largest bar.
    QValueAxis* countAxis(int largest)
    {
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%d"));
        const int top = qMax(4, largest + (largest + 9) / 10);
        axis->setRange(0, top);
        axis->setTickCount(5);
        axis->applyNiceNumbers();
        return axis;
    }

    // The series on the chart, its categories along one side and the counts along the other;
    // the category axis is returned for the chart's own label settings.
    QBarCategoryAxis* addWithAxes(QChart* chart, QAbstractBarSeries* series,
        const QStringList& labels, int largest, Qt::Alignment categoriesAt)
    {
        chart->addSeries(series);
        auto* categories = new QBarCategoryAxis;
        categories->append(labels);
        chart->addAxis(categories, categoriesAt);
        series->attachAxis(categories);
        QValueAxis* counts = countAxis(largest);
        chart->addAxis(counts, categoriesAt == Qt::AlignBottom ? Qt::AlignLeft : Qt::AlignBottom);
        series->attachAxis(counts);
        return categories;
    }

    QString elided(const QString& text, int pixels)
    {
        return QFontMetrics(QFont()).elidedText(text, Qt::ElideRight, pixels);
    }

} // namespace

QString harmCaption(int harm)
{
    switch (harm) {
    case HarmAB:
        return QStringLiteral("A-B");
    case HarmCD:
        return QStringLiteral("C-D");
    case HarmEF:
        return QStringLiteral("E-F");
    case HarmGI:
        return QStringLiteral("G-I");
    case HarmN12:
        return QStringLiteral("NC 1-2");
    case HarmN34:
        return QStringLiteral("NC 3-4");
    default:
        return QStringLiteral("ไม่ระบุระดับ");
    }
}

QString harmField(int harm)
{
    static const char* const fields[HarmGroups]
        = { "harm_ab", "harm_cd", "harm_ef", "harm_gi", "harm_n12", "harm_n34", "harm_none" };
    return QString::fromLatin1(fields[qBound(0, harm, int(HarmGroups) - 1)]);
}

QColor harmColour(int harm)
{
    const int severity = harmSeverity.at(qBound(0, harm, int(HarmGroups) - 1));
    if (severity == 0)
        return QColor(160, 160, 160);
    // The heat map's colour of a cell whose likelihood equals the severity: green, yellow,
    // orange, red as the harm grows.
    const QColor colour = RiskHeatMap::colourFor(severity * severity);
    return harm >= HarmN12 ? colour.lighter(150) : colour;
}

QChart* monthsChart(const QList<Month>& months)
{
    QChart* chart
        = newChart(QStringLiteral("จำนวนรายงานต่อเดือน (ตามวันที่เกิดเหตุ) แยกตามระดับความรุนแรง"));
    auto* series = new QStackedBarSeries;
    int largest = 0;
    for (int harm = 0; harm < HarmGroups; ++harm) {
        auto* set = new QBarSet(harmCaption(harm));
        set->setColor(harmColour(harm));
        set->setBorderColor(harmColour(harm).darker(130));
        for (const Month& m : months)
            *set << m.counts.at(harm);
        series->append(set);
    }
    // Short labels fit under a year's twelve bars: the month alone, its Buddhist-era year in
    // the axis title, while no month comes twice; "ม.ค.69" on a longer period.
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    const bool monthAlone = months.size() <= 12;
    QStringList labels;
    QStringList years;
    for (const Month& m : months) {
        const QDateTime at(m.start, QTime(0, 0));
        labels << FormatThaiDate(
            monthAlone ? QStringLiteral("mmm") : QStringLiteral("mmmee"), at, thai);
        const QString year = FormatThaiDate(QStringLiteral("eeee"), at, thai);
        if (!years.contains(year))
            years << year;
        largest = qMax(largest, m.total);
    }
    QBarCategoryAxis* x = addWithAxes(chart, series, labels, largest, Qt::AlignBottom);
    QFont small = x->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    x->setLabelsFont(small);
    x->setLabelsAngle(monthAlone ? 0 : -90);
    x->setTruncateLabels(false);
    if (!years.isEmpty())
        x->setTitleText(QStringLiteral("พ.ศ. ") + years.join(QStringLiteral(" - ")));
    return chart;
}

QChart* topicsChart(const QList<Count>& topics)
{
    QChart* chart = newChart(QStringLiteral("10 หัวข้อที่มีรายงานมากที่สุด"));
    chart->legend()->hide();
    auto* series = new QHorizontalBarSeries;
    auto* set = new QBarSet(QStringLiteral("รายงาน"));
    set->setColor(QColor(70, 120, 190));
    QStringList labels;
    int largest = 0;
    // The most frequent at the top.
    for (qsizetype i = topics.size() - 1; i >= 0; --i) {
        const Count& t = topics.at(i);
        *set << t.count;
        // Two topics may share a name: the id tells them apart.
        labels << elided(QStringLiteral("%1 %2").arg(t.key.toString(), t.label), 260);
        largest = qMax(largest, t.count);
    }
    series->append(set);
    addWithAxes(chart, series, labels, largest, Qt::AlignLeft);
    return chart;
}

QChart* departmentsChart(const QList<Count>& departments)
{
    QString title = QStringLiteral("จำนวนรายงานต่อหน่วยงาน");
    if (departments.size() > ChartDepartments)
        title += QStringLiteral(" (%1 หน่วยงานแรก)").arg(ChartDepartments);
    QChart* chart = newChart(title);
    chart->legend()->hide();
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("รายงาน"));
    set->setColor(QColor(70, 120, 190));
    QStringList labels;
    int largest = 0;
    for (const Count& d : departments.mid(0, ChartDepartments)) {
        *set << d.count;
        labels << d.label;
        largest = qMax(largest, d.count);
    }
    series->append(set);
    QBarCategoryAxis* x = addWithAxes(chart, series, labels, largest, Qt::AlignBottom);
    x->setLabelsAngle(labels.size() > 8 ? -45 : 0);
    x->setTruncateLabels(false);
    return chart;
}

QChart* ackChart(const QList<Ack>& ack)
{
    QString title = QStringLiteral("รายงานถึงหน่วยงาน: การรับทราบ");
    if (ack.size() > ChartDepartments)
        title += QStringLiteral(" (%1 หน่วยงานแรก)").arg(ChartDepartments);
    QChart* chart = newChart(title);
    auto* series = new QStackedBarSeries;
    auto* done = new QBarSet(QStringLiteral("รับทราบแล้ว"));
    done->setColor(RiskHeatMap::colourFor(1));
    auto* waiting = new QBarSet(QStringLiteral("รอรับทราบ"));
    waiting->setColor(RiskHeatMap::colourFor(4));
    auto* overdue = new QBarSet(QStringLiteral("รอเกิน 7 วัน"));
    overdue->setColor(RiskHeatMap::colourFor(16));
    QStringList labels;
    int largest = 0;
    for (const Ack& a : ack.mid(0, ChartDepartments)) {
        // The overdue are part of the waiting: stacked apart, the bar is the department's total.
        *done << a.acknowledged;
        *waiting << a.waiting - a.overdue;
        *overdue << a.overdue;
        labels << a.department;
        largest = qMax(largest, a.acknowledged + a.waiting);
    }
    series->append(done);
    series->append(waiting);
    series->append(overdue);
    QBarCategoryAxis* x = addWithAxes(chart, series, labels, largest, Qt::AlignBottom);
    x->setLabelsAngle(labels.size() > 8 ? -45 : 0);
    x->setTruncateLabels(false);
    return chart;
}

QImage chartImage(QChart* chart, const QSize& size)
{
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(size);
    // grab() lays the view out at its size first, shown or not.
    return view.grab().toImage();
}

} // namespace Overview
