#pragma once

#include "TopicBands.h"
#include "widgets/RiskHeatMap.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class Connection;
class Query;

// One topic's risk matrix for one department and period, as the matrix page computes it: per
// severity level of the topic's reports, the count, the level's score, the likelihood from the
// department's own bands and their product; and the heat map's marks.
struct TopicMatrix {
    int topic = 0;
    QString topicName;
    QString department;
    QDate from;
    QDate to;
    // The department's bands of the topic: the matrix is computed only with all four.
    int bands = 0;
    // The matrix grid's captions and its rows as shown.
    QStringList header;
    QList<QStringList> rows;
    QList<RiskHeatMap::Mark> marks;

    bool complete() const { return bands == TopicBands::maxBands; }
    // The heat map with its title, as the matrix page saves it.
    QImage heatMap(QSize size) const;
    // The heat map's title: topic, department and period.
    QString title() const;
    // Header, rows and marks from the rows of the matrix statement (topicMatrixSql()).
    void takeRows(const Query* matrix);
};

// Reads it; department is a code compared byte for byte. Without four bands only the name and
// the band count are filled in. Throws DbError when a statement fails.
TopicMatrix readTopicMatrix(
    Connection* connection, int topic, const QString& department, QDate from, QDate to);

// The statements the matrix page runs too (parameters xrisk_second_choice, xfreq_dep, xds1,
// xds2; the bands: xrisk_second_choice, xfreq_dep).
QString topicMatrixSql();
QString topicBandsSql();

// The matrix grid's fields and captions, in order.
struct TopicMatrixColumn {
    QString field;
    QString caption;
};
QList<TopicMatrixColumn> topicMatrixColumns();

// The heat map's marks from the rows of the matrix statement.
QList<RiskHeatMap::Mark> topicMatrixMarks(const Query* matrix);
