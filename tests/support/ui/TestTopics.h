#pragma once

#include "reporting/TopicChoice.h"

// Topic 2 of the test schema as the search carries it in: clinical, public (ER), asks for an HN
// and a related department.
TopicChoice clinicalTopicNeedingHn();
