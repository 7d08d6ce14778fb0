#include "TopicEditGroup.h"

#include "data/Query.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TopicEditGroup::TopicEditGroup(
    const QString& clinicEditName, const QString& saveButtonName, QWidget* parent)
    : QGroupBox(QStringLiteral("[ แก้ไขหัวข้อความเสี่ยง ]"), parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setVerticalSpacing(5);

    edtDBTopic = new QLineEdit(this);
    edtDBTopic->setObjectName(QStringLiteral("edtDBTopic"));
    cDBlcRisk_main_choice = new LookupComboBox(this);
    cDBlcRisk_main_choice->setObjectName(QStringLiteral("cDBlcRisk_main_choice"));
    clinicEdit = new QLineEdit(this);
    clinicEdit->setObjectName(clinicEditName);
    cbDBClinic = new QComboBox(this);
    cbDBClinic->setObjectName(QStringLiteral("cbDBClinic"));
    cbDBClinic->addItems({ QStringLiteral("----- โปรดเลือกประเภท CLINIC ------"),
        QStringLiteral("CLINIC"), QStringLiteral("NON CLINIC") });
    cbDBClinic->setPlaceholderText(cbDBClinic->itemText(0));
    cbDBClinic->setCurrentIndex(-1);
    cDBlcEffect = new LookupComboBox(this);
    cDBlcEffect->setObjectName(QStringLiteral("cDBlcEffect"));
    cxDBCheckBox1 = new QCheckBox(QStringLiteral("ต้องระบุ HN ทุกครั้งที่มีการเลือกหัวข้อนี้"), this);
    cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));
    cxDBCheckBox2 = new QCheckBox(QStringLiteral("ต้องระบุปลายทางทุกครั้ง"), this);
    cxDBCheckBox2->setObjectName(QStringLiteral("cxDBCheckBox2"));
    saveButton = new QPushButton(QStringLiteral("แก้ไขหัวข้อ"), this);
    saveButton->setObjectName(saveButtonName);
    saveButton->setMinimumWidth(120);

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("หัวข้อ :"), edtDBTopic), 0, 0);
    grid->addWidget(edtDBTopic, 0, 1);
    grid->addWidget(label(QStringLiteral("โปรแกรม :"), cDBlcRisk_main_choice), 1, 0);
    grid->addWidget(cDBlcRisk_main_choice, 1, 1);
    grid->addWidget(label(QStringLiteral("เสี่ยงเฉพาะโรค :"), clinicEdit), 2, 0);
    grid->addWidget(clinicEdit, 2, 1);
    grid->addWidget(label(QStringLiteral("ประเภท :"), cbDBClinic), 3, 0);
    grid->addWidget(cbDBClinic, 3, 1);
    grid->addWidget(label(QStringLiteral("ผลกระทบ :"), cDBlcEffect), 4, 0);
    grid->addWidget(cDBlcEffect, 4, 1);
    grid->addWidget(cxDBCheckBox1, 5, 1);
    grid->addWidget(cxDBCheckBox2, 6, 1);
    grid->addWidget(saveButton, 7, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);

    // Only what the user does is an edit; filling the controls from the row is not.
    handleWith(edtDBTopic, &QLineEdit::textEdited, this,
        [this](const QString& text) { edit(QStringLiteral("detail"), text); });
    handleWith(
        cDBlcRisk_main_choice, &LookupComboBox::valueChanged, this, [this](const QVariant& key) {
            if (!key.isNull())
                edit(QStringLiteral("risk_main_choice"), key.toInt());
        });
    handleWith(clinicEdit, &QLineEdit::textEdited, this,
        [this](const QString& text) { edit(QStringLiteral("risk_clinic"), text); });
    handleWith(cbDBClinic, &QComboBox::activated, this, [this](int index) {
        if (index > 0) {
            edit(QStringLiteral("clinic"), cbDBClinic->itemText(index));
        } else {
            // The prompt line is no type: show the row's own again.
            showCurrentRow();
        }
    });
    handleWith(cDBlcEffect, &LookupComboBox::valueChanged, this, [this](const QVariant& key) {
        if (!key.isNull())
            edit(QStringLiteral("risk_effect_id"), key.toInt());
    });
    handleWith(cxDBCheckBox1, &QCheckBox::clicked, this,
        [this](bool on) { edit(QStringLiteral("need_hn"), on); });
    handleWith(cxDBCheckBox2, &QCheckBox::clicked, this,
        [this](bool on) { edit(QStringLiteral("need_des"), on); });
    connect(saveButton, &QPushButton::clicked, this, &TopicEditGroup::saveClicked);

    setTabOrder(edtDBTopic, cDBlcRisk_main_choice);
    setTabOrder(cDBlcRisk_main_choice, clinicEdit);
    setTabOrder(clinicEdit, cbDBClinic);
    setTabOrder(cbDBClinic, cDBlcEffect);
    setTabOrder(cDBlcEffect, cxDBCheckBox1);
    setTabOrder(cxDBCheckBox1, cxDBCheckBox2);
    setTabOrder(cxDBCheckBox2, saveButton);

    showCurrentRow();
}

void TopicEditGroup::setTopics(Query* topics)
{
    if (m_topics)
        disconnect(m_topics, nullptr, this, nullptr);
    m_topics = topics;
    topics->setUpdateTable(
        QStringLiteral("risk_second_choice"), QStringLiteral("risk_second_choice_id"));
    connect(topics, &Query::currentRowChanged, this, [this] { showCurrentRow(); });
    connect(topics, &Query::reset, this, [this] { showCurrentRow(); });
    showCurrentRow();
}

void TopicEditGroup::setLists(Query* mainChoice, Query* effect)
{
    cDBlcRisk_main_choice->setListSource(
        mainChoice, QStringLiteral("main_id"), QStringLiteral("detail"));
    cDBlcEffect->setListSource(effect, QStringLiteral("effect_id"), QStringLiteral("detail"));
}

void TopicEditGroup::showCurrentRow()
{
    m_showing = true;
    const bool hasRow = m_topics && m_topics->isOpen() && m_topics->currentRow() >= 0;
    auto text = [&](const char* field) {
        return hasRow ? m_topics->asText(QString::fromLatin1(field)) : QString();
    };
    edtDBTopic->setText(text("detail"));
    cDBlcRisk_main_choice->setValue(
        hasRow ? m_topics->field(QStringLiteral("risk_main_choice")) : QVariant());
    clinicEdit->setText(text("risk_clinic"));
    // A type the list does not know (an old row) shows as no choice.
    cbDBClinic->setCurrentIndex(
        text("clinic") == u"CLINIC" ? 1 : (text("clinic") == u"NON CLINIC" ? 2 : -1));
    cDBlcEffect->setValue(hasRow ? m_topics->field(QStringLiteral("risk_effect_id")) : QVariant());
    cxDBCheckBox1->setChecked(hasRow && m_topics->asBool(QStringLiteral("need_hn")));
    cxDBCheckBox2->setChecked(hasRow && m_topics->asBool(QStringLiteral("need_des")));
    const QList<QWidget*> inputs { edtDBTopic, cDBlcRisk_main_choice, clinicEdit, cbDBClinic,
        cDBlcEffect, cxDBCheckBox1, cxDBCheckBox2, saveButton };
    for (QWidget* w : inputs)
        w->setEnabled(hasRow);
    m_showing = false;
}

void TopicEditGroup::edit(const QString& field, const QVariant& value)
{
    if (m_showing || !m_topics || m_topics->currentRow() < 0)
        return;
    m_topics->setField(field, value);
}

bool TopicEditGroup::save()
{
    if (!m_topics || !m_topics->isEditing())
        return false;
    // The same rule as for a new topic: a topic's text is not emptied by an edit.
    if (m_topics->asText(QStringLiteral("detail")).size() < 5) {
        Dialogs::message(QStringLiteral("กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน"));
        edtDBTopic->setFocus();
        return false;
    }
    m_topics->post();
    return true;
}
