#include "TopicAddForm.h"

#include "Globals.h"
#include "data/Query.h"
#include "data/Values.h"
#include "data/VisibleText.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A choice whose key is no row of the list (-1 after an add) is none.
bool hasKey(const LookupComboBox* box)
{
    return box->itemIndex() >= 0 && Values::toInt(box->value()) >= 0;
}

} // namespace

TopicAddForm::TopicAddForm(const TopicFormsSetup& setup, QWidget* parent)
    : QGroupBox(setup.titles.value(0), parent)
{
    setObjectName(setup.names.value(0));
    ui = Topics::buildFields(this,
        { QStringLiteral("edtTopic"), QStringLiteral("clcRisk_main_choice"),
            QStringLiteral("edtRisk_Clinic"), QStringLiteral("cbClinic"),
            QStringLiteral("clcEffect"), QStringLiteral("cbNeedHN"), QStringLiteral("cbNeedDes"),
            setup.publicTopics ? QStringLiteral("cbPublicTopic") : QString(),
            setup.names.value(1) },
        QStringLiteral("เพิ่มหัวข้อ"), QStringLiteral("topic-add"), setup.mainChoice, setup.effect);
    ui.text->setPlaceholderText(QStringLiteral("หัวข้อความเสี่ยงในหน่วยงาน"));
    ui.disease->setPlaceholderText(QStringLiteral("ระบุโรค"));
    QLastTopic = windowQuery("QLastTopic", Topics::lastIdSql(), this);
    QTopicsSince = windowQuery("QTopicsSince", Topics::addedSinceSql(), this);

    if (setup.keepInputsBox) {
        cbNotChange = new QCheckBox(QStringLiteral("ไม่เปลี่ยนค่า"), this);
        cbNotChange->setObjectName(QStringLiteral("cbNotChange"));
        ui.buttonRow->insertWidget(0, cbNotChange);
        // Reached after the flags, just before the add button.
        const QList<QWidget*> order = ui.controls();
        setTabOrder(order[order.size() - 2], cbNotChange);
        setTabOrder(cbNotChange, ui.button);
    }

    connect(ui.button, &QPushButton::clicked, this, &TopicAddForm::addClicked);
    if (ui.isPublic) {
        handle(ui.needDes, &QCheckBox::clicked, this, &TopicAddForm::cbNeedDesClick);
        handle(ui.isPublic, &QCheckBox::clicked, this, &TopicAddForm::cbPublicTopicClick);
    }
}

bool TopicAddForm::check()
{
    struct Check {
        bool failed;
        const char* message;
        QWidget* input;
    };
    const QString text = ui.text->text();
    const Check checks[] = {
        // Five characters as typed (every Thai vowel and tone mark counts), and something that
        // shows: blanks alone are no topic.
        { text.size() < 5 || VisibleText::isBlank(text), nullptr, ui.text },
        { !hasKey(ui.programme), "เลือกโปรแกรมความเสี่ยง", ui.programme },
        { Topics::chosenType(ui.type).isEmpty(), "เลือกประเภท CLINIC", ui.type },
        { !hasKey(ui.effect), "เลือกผลกระทบ", ui.effect },
    };
    for (const Check& c : checks) {
        if (c.failed) {
            Dialogs::message(
                c.message ? QString::fromUtf8(c.message) : Topics::missingTextMessage());
            c.input->setFocus();
            return false;
        }
    }
    return true;
}

TopicAddForm::Typed TopicAddForm::typed(const QString& department, const QString& textSuffix) const
{
    Typed t;
    t.detail = ui.text->text() + textSuffix;
    t.programme = Values::toInt(ui.programme->value());
    t.effect = Values::toInt(ui.effect->value());
    t.type = Topics::chosenType(ui.type);
    t.department = department;
    t.needHn = ui.needHn->isChecked();
    t.needDes = ui.needDes->isChecked();
    t.isPublic = ui.isPublic && ui.isPublic->isChecked();
    t.publicDep = t.isPublic ? department : QString();
    // Under the disease programme an empty box stores an empty text (a line edit's text is never
    // null); under any other the topic has no disease text at all.
    t.disease = t.programme == Topics::diseaseProgramme ? ui.disease->text() : QString();
    return t;
}

QVariant TopicAddForm::findAdded(const Typed& t)
{
    QTopicsSince->close();
    QTopicsSince->setParam(QStringLiteral("xafter"), m_before);
    QTopicsSince->setParam(QStringLiteral("xrisk_department"), t.department);
    QTopicsSince->execute();
    for (int row = 0; row < QTopicsSince->recordCount(); ++row) {
        auto value
            = [&](const char* name) { return QTopicsSince->value(row, QLatin1String(name)); };
        auto text = [&](const char* name) { return Values::text(value(name)); };
        // Texts exactly as sent: the server's comparison ignores case and trailing blanks.
        if (text("detail") == t.detail && text("risk_department") == t.department
            && Values::toInt(value("risk_main_choice")) == t.programme
            && Values::toInt(value("risk_effect_id")) == t.effect && text("clinic") == t.type
            && Values::toBool(value("need_hn")) == t.needHn
            && Values::toBool(value("need_des")) == t.needDes
            && Values::toBool(value("public_topic")) == t.isPublic
            && text("public_dep") == t.publicDep && text("risk_clinic") == t.disease)
            return value("risk_second_choice_id");
    }
    return {};
}

bool TopicAddForm::add(Query* insert, const QString& department, const QString& textSuffix)
{
    if (!check())
        return false;
    const Typed t = typed(department, textSuffix);
    m_addedId = {};
    try {
        // After an unknown outcome the earlier attempt's mark stays: its topic is above it.
        if (!m_add.outcomeUnknown()) {
            QLastTopic->close();
            QLastTopic->execute();
            m_before = Values::toInt(QLastTopic->field(QStringLiteral("last_id")));
        }
        QVariant found;
        const WriteOnce::Outcome outcome = m_add.run(
            *insert->connection(),
            [&] {
                insert->close();
                insert->setParam(QStringLiteral("xdetail"), t.detail);
                insert->setParam(QStringLiteral("xrisk_main_choice"), t.programme);
                insert->setParam(QStringLiteral("xrisk_effect_id"), t.effect);
                insert->setParam(QStringLiteral("xclinic"), t.type);
                insert->setParam(QStringLiteral("xrisk_department"), t.department);
                insert->setParam(QStringLiteral("xneed_hn"), t.needHn);
                insert->setParam(QStringLiteral("xneed_des"), t.needDes);
                insert->setParam(QStringLiteral("xpublic_topic"), t.isPublic);
                insert->setParam(QStringLiteral("xpublic_dep"), t.publicDep);
                insert->setParam(QStringLiteral("xrisk_clinic"), t.disease);
                insert->execute();
            },
            [&] {
                found = findAdded(t);
                return found.isValid();
            });
        m_addedId = outcome == WriteOnce::Outcome::Written ? insert->lastInsertId() : found;
    } catch (const DbError& e) {
        // Not stored (or not known yet): the form keeps what the user typed, ready to try again.
        QString text = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message();
        if (m_add.outcomeUnknown())
            text += QStringLiteral("\nยังไม่ทราบว่าหัวข้อถูกเพิ่มแล้วหรือไม่: กดเพิ่มหัวข้ออีกครั้งเมื่อเชื่อมต่อได้ "
                                   "ระบบจะตรวจสอบก่อนและไม่เพิ่มซ้ำ");
        Dialogs::error(text);
        return false;
    }
    return true;
}

void TopicAddForm::resetAfterAdd()
{
    if (cbNotChange && cbNotChange->isChecked())
        return;
    ui.text->clear();
    // -1 is no key of the lists: the box shows nothing until the user chooses again.
    ui.programme->setValue(-1);
    ui.type->setCurrentIndex(-1);
    ui.effect->setValue(-1);
}

// A topic is either public or names a related department, never both.
void TopicAddForm::cbNeedDesClick()
{
    if (ui.needDes->isChecked())
        ui.isPublic->setChecked(false);
}

void TopicAddForm::cbPublicTopicClick()
{
    if (ui.isPublic->isChecked())
        ui.needDes->setChecked(false);
}
