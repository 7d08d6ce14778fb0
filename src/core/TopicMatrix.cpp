#include "TopicMatrix.h"

#include "data/Query.h"
#include "data/Values.h"

namespace {

// The topic's bands that the matrix uses: the department's own.
const char* const bandsSql = "select * from risk_likelihood\n"
                             "where risk_likelihood.risk_second_choice = :xrisk_second_choice\n"
                             "and freq_dep = :xfreq_dep and freq_dep = binary :xfreq_dep\n"
                             "order by freq_level";

// Per severity level of the topic's reports in the period: the count, the level's score, and
// the likelihood: the first of the department's levels 1 to 4 whose band holds the count, both
// bounds included (0 when none does).
const char* const matrixSql
    = "SELECT risk_second_choice,detail,risk_level,risk_score AS Severity,freq,Likelihood,"
      "(vvv.Likelihood * vvv.risk_score)AS LxS\n"
      "FROM (\n"
      "SELECT ccc.*,ccc.cc AS freq,\n"
      "COALESCE((SELECT MIN(band.freq_level) FROM risk_likelihood band\n"
      "  WHERE band.freq_dep = :xfreq_dep AND band.freq_dep = binary :xfreq_dep\n"
      "  AND band.risk_second_choice = :xrisk_second_choice\n"
      "  AND band.freq_level BETWEEN 1 AND 4\n"
      "  AND ccc.cc >= band.freq_min AND ccc.cc <= band.freq_max), 0) AS Likelihood\n"
      "FROM (\n"
      "SELECT g.risk_second_choice,risk_second_choice.detail,g.risk_level,g.cc,"
      "risk_score.risk_score\n"
      "FROM (\n"
      // Counted on the covering index first; the names and scores join the few groups after.
      "SELECT risk_second_choice,risk_level,COUNT(*) AS cc FROM risk_report\n"
      "WHERE department = :xfreq_dep AND department = binary :xfreq_dep\n"
      "AND risk_second_choice = :xrisk_second_choice\n"
      "AND event_date BETWEEN :xds1 AND :xds2\n"
      "GROUP BY risk_second_choice,risk_level) AS g\n"
      "LEFT JOIN risk_second_choice ON g.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "LEFT JOIN risk_score ON g.risk_level = risk_score.risk_level\n"
      ")AS ccc ) vvv\n"
      "ORDER BY risk_level";

const char* const topicNameSql = "select detail from risk_second_choice\n"
                                 "where risk_second_choice_id = :xrisk_second_choice";

} // namespace

QString topicMatrixSql() { return QString::fromUtf8(matrixSql); }
QString topicBandsSql() { return QString::fromUtf8(bandsSql); }

QList<TopicMatrixColumn> topicMatrixColumns()
{
    return {
        { QStringLiteral("risk_second_choice"), QStringLiteral("RSC") },
        { QStringLiteral("detail"), QStringLiteral("detail") },
        { QStringLiteral("risk_level"), QStringLiteral("risk_level") },
        { QStringLiteral("Severity"), QStringLiteral("Severity") },
        { QStringLiteral("freq"), QStringLiteral("freq") },
        { QStringLiteral("Likelihood"), QStringLiteral("Likelihood") },
        { QStringLiteral("LxS"), QStringLiteral("LxS") },
    };
}

QList<RiskHeatMap::Mark> topicMatrixMarks(const Query* matrix)
{
    QList<RiskHeatMap::Mark> marks;
    for (int r = 0; matrix && r < matrix->recordCount(); ++r) {
        RiskHeatMap::Mark mark;
        mark.label = Values::text(matrix->value(r, QStringLiteral("risk_level")));
        // Reports written without a severity level are counted too, and said to be so.
        if (mark.label.trimmed().isEmpty())
            mark.label = QStringLiteral("ไม่ระบุระดับ");
        mark.count = Values::toInt(matrix->value(r, QStringLiteral("freq")));
        mark.likelihood = Values::toInt(matrix->value(r, QStringLiteral("Likelihood")));
        mark.severity = Values::toInt(matrix->value(r, QStringLiteral("Severity")));
        marks << mark;
    }
    return marks;
}

void TopicMatrix::takeRows(const Query* matrix)
{
    const QList<TopicMatrixColumn> columns = topicMatrixColumns();
    header.clear();
    for (const TopicMatrixColumn& c : columns)
        header << c.caption;
    rows.clear();
    for (int r = 0; matrix && r < matrix->recordCount(); ++r) {
        QStringList row;
        for (const TopicMatrixColumn& c : columns)
            row << Values::text(matrix->value(r, c.field));
        rows << row;
    }
    marks = topicMatrixMarks(matrix);
}

QString TopicMatrix::title() const
{
    return QStringLiteral("%1  %2\nหน่วยงาน %3   ช่วงเวลา %4 - %5")
        .arg(topic)
        .arg(topicName, department, Values::text(from), Values::text(to));
}

QImage TopicMatrix::heatMap(QSize size) const
{
    // The same drawing as the page's heat map, never shown.
    RiskHeatMap map;
    map.setMarks(marks);
    map.setTitle(title());
    return map.toImage(size);
}

TopicMatrix readTopicMatrix(
    Connection* connection, int topic, const QString& department, QDate from, QDate to)
{
    TopicMatrix m;
    m.topic = topic;
    m.department = department;
    m.from = from;
    m.to = to;

    Query name(connection, QString::fromUtf8(topicNameSql));
    name.setParam(QStringLiteral("xrisk_second_choice"), topic);
    name.execute();
    if (!name.isEmpty())
        m.topicName = name.asText(QStringLiteral("detail"));

    Query bands(connection, topicBandsSql());
    bands.setParam(QStringLiteral("xrisk_second_choice"), topic);
    bands.setParam(QStringLiteral("xfreq_dep"), department);
    bands.execute();
    m.bands = bands.recordCount();
    m.header.clear();
    for (const TopicMatrixColumn& c : topicMatrixColumns())
        m.header << c.caption;
    if (!m.complete())
        return m;

    Query matrix(connection, topicMatrixSql());
    matrix.setParam(QStringLiteral("xrisk_second_choice"), topic);
    matrix.setParam(QStringLiteral("xfreq_dep"), department);
    matrix.setParam(QStringLiteral("xds1"), from);
    matrix.setParam(QStringLiteral("xds2"), to);
    matrix.execute();
    m.takeRows(&matrix);
    return m;
}
