#include "TopicAddForm.h"

#include "data/Query.h"
#include "data/Values.h"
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
    const Check checks[] = {
        // Taken as typed: blanks count, every Thai vowel and tone mark counts.
        { ui.text->text().size() < 5, "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน", ui.text },
        { !hasKey(ui.programme), "เลือกโปรแกรมความเสี่ยง", ui.programme },
        { Topics::chosenType(ui.type).isEmpty(), "เลือกประเภท CLINIC", ui.type },
        { !hasKey(ui.effect), "เลือกผลกระทบ", ui.effect },
    };
    for (const Check& c : checks) {
        if (c.failed) {
            Dialogs::message(QString::fromUtf8(c.message));
            c.input->setFocus();
            return false;
        }
    }
    return true;
}

bool TopicAddForm::add(Query* insert, const QString& department, const QString& textSuffix)
{
    if (!check())
        return false;
    const int programme = Values::toInt(ui.programme->value());
    const bool isPublic = ui.isPublic && ui.isPublic->isChecked();
    insert->close();
    insert->setParam(QStringLiteral("xdetail"), ui.text->text() + textSuffix);
    insert->setParam(QStringLiteral("xrisk_main_choice"), programme);
    insert->setParam(QStringLiteral("xrisk_effect_id"), Values::toInt(ui.effect->value()));
    insert->setParam(QStringLiteral("xclinic"), Topics::chosenType(ui.type));
    insert->setParam(QStringLiteral("xrisk_department"), department);
    insert->setParam(QStringLiteral("xneed_hn"), ui.needHn->isChecked());
    insert->setParam(QStringLiteral("xneed_des"), ui.needDes->isChecked());
    insert->setParam(QStringLiteral("xpublic_topic"), isPublic);
    insert->setParam(QStringLiteral("xpublic_dep"), isPublic ? department : QString());
    // Under the disease programme an empty box stores an empty text (a line edit's text is never
    // null); under any other the topic has no disease text at all.
    insert->setParam(QStringLiteral("xrisk_clinic"),
        programme == Topics::diseaseProgramme ? ui.disease->text() : QString());
    try {
        insert->execute();
    } catch (const DbError& e) {
        // Nothing was stored: the form keeps what the user typed, ready to try again.
        Dialogs::error(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message());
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
