#pragma once

#include <QStringList>

#include <utility>

class Query;
class QBoxLayout;
class TopicAddForm;
class TopicEditGroup;

// What differs between the windows' topic forms: the names and captions of their controls,
// the flags and checks each has, and the statements they run.
struct TopicFormsSetup {
    // In order: the add group, its add button, the edit group, its disease text box, its save
    // button.
    QStringList names;
    // The add group's caption, then the edit group's.
    QStringList titles;
    Query* mainChoice = nullptr; // the programme list
    Query* effect = nullptr; // the effect list
    // A department's own topics: a topic may be public (cbPublicTopic, cxDBCheckBox3), naming
    // its department as the publisher; a new public topic never also requires the related
    // department.
    bool publicTopics = false;
    // "ไม่เปลี่ยนค่า" (cbNotChange): every input kept after an add, for a similar topic.
    bool keepInputsBox = false;
    // An edited topic's text keeps at least five characters, as a new topic's. (It never
    // becomes blank on any page.)
    bool checkText = false;
};

// The add group and the edit group of a topic list, side by side at the end of the layout, as
// the windows show them beneath the list.
std::pair<TopicAddForm*, TopicEditGroup*> buildTopicForms(
    Query* topics, const TopicFormsSetup& setup, QBoxLayout* layout);
