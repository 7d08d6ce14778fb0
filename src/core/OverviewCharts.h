#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>

#include <array>

class QChart;

// The figures of the risk overview and their charts, drawn the same way on screen and in the
// printed report.
namespace Overview {

// Harm groups of a report's level: clinical A-B, C-D, E-F, G-I, non-clinical 1-2, 3-4, and
// the reports whose level is missing or not one of those, so that the groups add up to the
// reports counted.
enum Harm { HarmAB, HarmCD, HarmEF, HarmGI, HarmN12, HarmN34, HarmNone, HarmGroups };

// The caption of a group ("A-B", ..., "ไม่ระบุระดับ") and the result column that holds its count.
QString harmCaption(int harm);
QString harmField(int harm);
// The heat map's colour of the group's severity; non-clinical groups in lighter shades of the
// same scale, grey for no level.
QColor harmColour(int harm);

struct Month {
    QDate start; // first day of the month
    QString label; // Buddhist era, e.g. "ม.ค. 2569"
    std::array<int, HarmGroups> counts {};
    int total = 0;
};

// One bar of a plain count: a topic (key: its id, null for reports whose topic is gone) or a
// department (key: its code).
struct Count {
    QVariant key;
    QString label;
    int count = 0;
};

// Reports addressed to one department.
struct Ack {
    QString department;
    int waiting = 0;
    int acknowledged = 0;
    int overdue = 0; // of the waiting, those written more than 7 days ago
};

// The charts; the caller owns them. A chart with too many departments for its width shows the
// first ones and says so in its title (the grid beside it has them all).
QChart* monthsChart(const QList<Month>& months);
QChart* topicsChart(const QList<Count>& topics);
QChart* departmentsChart(const QList<Count>& departments);
QChart* ackChart(const QList<Ack>& ack);

// Departments a bar chart shows at most.
constexpr int ChartDepartments = 15;

// A chart drawn into a picture of that size (takes ownership of the chart).
QImage chartImage(QChart* chart, const QSize& size);

} // namespace Overview
