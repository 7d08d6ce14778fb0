#include "TopicForms.h"

#include "TopicAddForm.h"
#include "TopicEditGroup.h"

#include <QHBoxLayout>

std::pair<TopicAddForm*, TopicEditGroup*> buildTopicForms(
    Query* topics, const TopicFormsSetup& setup, QBoxLayout* layout)
{
    Q_ASSERT(setup.names.size() == 5 && setup.titles.size() == 2);
    QWidget* parent = layout->parentWidget();
    auto* add = new TopicAddForm(setup, parent);
    auto* edit = new TopicEditGroup(setup, parent);
    edit->setTopics(topics);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(add, 1);
    row->addWidget(edit, 1);
    layout->addLayout(row);
    return { add, edit };
}
