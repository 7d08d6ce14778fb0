#include "TopicAddForm.h"

#include "widgets/Dialogs.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The programme whose topics carry a disease-specific risk text.
constexpr int diseaseProgramme = 2;

} // namespace

TopicAddForm::TopicAddForm(const QString& addButtonName, QWidget* parent)
    : QGroupBox(QStringLiteral(" [ เพิ่มหัวข้อความเสี่ยง ] "), parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setVerticalSpacing(5);

    edtTopic = new QLineEdit(this);
    edtTopic->setObjectName(QStringLiteral("edtTopic"));
    edtTopic->setPlaceholderText(QStringLiteral("หัวข้อความเสี่ยงในหน่วยงาน"));
    clcRisk_main_choice = new LookupComboBox(this);
    clcRisk_main_choice->setObjectName(QStringLiteral("clcRisk_main_choice"));
    edtRisk_Clinic = new QLineEdit(this);
    edtRisk_Clinic->setObjectName(QStringLiteral("edtRisk_Clinic"));
    edtRisk_Clinic->setPlaceholderText(QStringLiteral("ระบุโรค"));
    cbClinic = new QComboBox(this);
    cbClinic->setObjectName(QStringLiteral("cbClinic"));
    cbClinic->addItems({ QStringLiteral("----- โปรดเลือกประเภท CLINIC ------"),
        QStringLiteral("CLINIC"), QStringLiteral("NON CLINIC") });
    cbClinic->setPlaceholderText(cbClinic->itemText(0));
    cbClinic->setCurrentIndex(-1);
    clcEffect = new LookupComboBox(this);
    clcEffect->setObjectName(QStringLiteral("clcEffect"));
    cbNeedHN = new QCheckBox(QStringLiteral("ต้องระบุ HN ทุกครั้งที่มีการเลือกหัวข้อนี้"), this);
    cbNeedHN->setObjectName(QStringLiteral("cbNeedHN"));
    cbNeedDes = new QCheckBox(QStringLiteral("ต้องระบุปลายทางทุกครั้ง"), this);
    cbNeedDes->setObjectName(QStringLiteral("cbNeedDes"));
    addButton = new QPushButton(QStringLiteral("เพิ่มหัวข้อ"), this);
    addButton->setObjectName(addButtonName);
    addButton->setMinimumWidth(120);

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("หัวข้อ :"), edtTopic), 0, 0);
    grid->addWidget(edtTopic, 0, 1);
    grid->addWidget(label(QStringLiteral("โปรแกรม :"), clcRisk_main_choice), 1, 0);
    grid->addWidget(clcRisk_main_choice, 1, 1);
    grid->addWidget(label(QStringLiteral("เสี่ยงเฉพาะโรค :"), edtRisk_Clinic), 2, 0);
    grid->addWidget(edtRisk_Clinic, 2, 1);
    grid->addWidget(label(QStringLiteral("ประเภท :"), cbClinic), 3, 0);
    grid->addWidget(cbClinic, 3, 1);
    grid->addWidget(label(QStringLiteral("ผลกระทบ :"), clcEffect), 4, 0);
    grid->addWidget(clcEffect, 4, 1);
    grid->addWidget(cbNeedHN, 5, 1);
    grid->addWidget(cbNeedDes, 6, 1);
    grid->addWidget(addButton, 7, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);

    connect(addButton, &QPushButton::clicked, this, &TopicAddForm::addClicked);

    setTabOrder(edtTopic, clcRisk_main_choice);
    setTabOrder(clcRisk_main_choice, edtRisk_Clinic);
    setTabOrder(edtRisk_Clinic, cbClinic);
    setTabOrder(cbClinic, clcEffect);
    setTabOrder(clcEffect, cbNeedHN);
    setTabOrder(cbNeedHN, cbNeedDes);
    setTabOrder(cbNeedDes, addButton);
}

void TopicAddForm::setLists(Query* mainChoice, Query* effect)
{
    clcRisk_main_choice->setListSource(
        mainChoice, QStringLiteral("main_id"), QStringLiteral("detail"));
    clcEffect->setListSource(effect, QStringLiteral("effect_id"), QStringLiteral("detail"));
}

bool TopicAddForm::check()
{
    // Taken as typed: blanks count, every Thai vowel and tone mark counts.
    if (edtTopic->text().size() < 5) {
        Dialogs::message(QStringLiteral("กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน"));
        edtTopic->setFocus();
        return false;
    }
    if (clcRisk_main_choice->itemIndex() < 0 || clcRisk_main_choice->value().toInt() < 0) {
        Dialogs::message(QStringLiteral("เลือกโปรแกรมความเสี่ยง"));
        clcRisk_main_choice->setFocus();
        return false;
    }
    // The prompt line is not a type: a topic stored with it could never be reported on, the
    // entry page finds no type for it.
    if (cbClinic->currentIndex() <= 0) {
        Dialogs::message(QStringLiteral("เลือกประเภท CLINIC"));
        cbClinic->setFocus();
        return false;
    }
    if (clcEffect->itemIndex() < 0 || clcEffect->value().toInt() < 0) {
        Dialogs::message(QStringLiteral("เลือกผลกระทบ"));
        clcEffect->setFocus();
        return false;
    }
    return true;
}

TopicInput TopicAddForm::input() const
{
    TopicInput in;
    in.detail = edtTopic->text();
    in.mainChoice = clcRisk_main_choice->value().toInt();
    in.effectId = clcEffect->value().toInt();
    in.clinic = cbClinic->currentText();
    in.needHn = cbNeedHN->isChecked();
    in.needDes = cbNeedDes->isChecked();
    // An empty box under the disease programme stores an empty text, not NULL.
    if (in.mainChoice == diseaseProgramme)
        in.riskClinic
            = edtRisk_Clinic->text().isNull() ? QStringLiteral("") : edtRisk_Clinic->text();
    return in;
}

void TopicAddForm::resetAfterAdd()
{
    edtTopic->clear();
    // -1 is no key of the lists: the box shows nothing until the user chooses again.
    clcRisk_main_choice->setValue(-1);
    cbClinic->setCurrentIndex(-1);
    clcEffect->setValue(-1);
}
