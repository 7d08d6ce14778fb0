#pragma once

#include <QDate>

#include <optional>

class MaskedEdit;

// A period typed into two date boxes (first day, last day), as the pages that count reports
// over a period take it.
struct DatePeriod {
    QDate from;
    QDate to;
};

// The period of the two boxes; none, the user told why, when a box holds no real date or the
// period ends before it starts. An empty, half-typed or reversed period would only show empty
// figures, as if nothing had been reported.
std::optional<DatePeriod> periodOfBoxes(const MaskedEdit* first, const MaskedEdit* last);
