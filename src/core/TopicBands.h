#pragma once

#include <QList>
#include <QString>

class Query;

// The likelihood bands of a topic in one department (rows of risk_likelihood): what a band must
// be before it is stored, the same on the department's band tab and on the frequency page.
namespace TopicBands {

// The matrix is 4 x 4: levels 1 to 4, at most one band each.
constexpr int lowestLevel = 1;
constexpr int highestLevel = 4;
constexpr int maxBands = 4;

struct Band {
    int level = 0;
    int min = 0;
    int max = 0;
};

// The bands a list of risk_likelihood rows holds (freq_level, freq_min, freq_max).
QList<Band> read(const Query* list);

// Why a level cannot have a band, or empty when it can.
QString levelRefusal(int level);

// Why a new band cannot join the other bands of its topic and department, or empty when it can:
// its level, counts below 0, a minimum above the maximum, or a range that shares a count with
// another band (the matrix gives a count the first level that holds it, so a count in two bands
// would silently take the lower level).
QString refusal(const Band& band, const QList<Band>& others);

} // namespace TopicBands
