#include "TestTopics.h"

TopicChoice clinicalTopicNeedingHn()
{
    TopicChoice topic;
    topic.clinic = QStringLiteral("CLINIC");
    topic.mainChoice = 1;
    topic.secondChoiceId = 2;
    topic.effectId = 1;
    topic.needHn = true;
    topic.needDes = true;
    topic.publicTopic = true;
    topic.publicDep = QStringLiteral("ER");
    return topic;
}
