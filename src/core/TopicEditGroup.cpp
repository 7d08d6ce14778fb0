#include "TopicEditGroup.h"

#include "ListRows.h"
#include "data/Query.h"
#include "data/Values.h"
#include "data/VisibleText.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString keyField = QStringLiteral("risk_second_choice_id");

} // namespace

TopicEditGroup::TopicEditGroup(const TopicFormsSetup& setup, QWidget* parent)
    : QGroupBox(setup.titles.value(1), parent)
    , m_checkText(setup.checkText)
{
    setObjectName(setup.names.value(2));
    ui = Topics::buildFields(this,
        { QStringLiteral("edtDBTopic"), QStringLiteral("cDBlcRisk_main_choice"),
            setup.names.value(3), QStringLiteral("cbDBClinic"), QStringLiteral("cDBlcEffect"),
            QStringLiteral("cxDBCheckBox1"), QStringLiteral("cxDBCheckBox2"),
            setup.publicTopics ? QStringLiteral("cxDBCheckBox3") : QString(),
            setup.names.value(4) },
        QStringLiteral("แก้ไขหัวข้อ"), QStringLiteral("topic-edit"), setup.mainChoice, setup.effect);
    bindEdits();
    connect(ui.button, &QPushButton::clicked, this, &TopicEditGroup::saveClicked);
    showCurrentRow();
}

// Only what the user does is an edit; filling the controls from the row is not.
void TopicEditGroup::bindEdits()
{
    auto bindText = [this](QLineEdit* edit, const QString& field) {
        handleWith(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            // An emptied box stores no text at all, as a new topic without one does.
            this->edit(field, text.isEmpty() ? QVariant() : QVariant(text));
        });
    };
    bindText(ui.text, QStringLiteral("detail"));
    bindText(ui.disease, QStringLiteral("risk_clinic"));

    auto bindLookup = [this](LookupComboBox* box, const QString& field) {
        handleWith(box, &LookupComboBox::valueChanged, this, [this, field](const QVariant& key) {
            // A topic always keeps a programme and an effect.
            if (!key.isNull())
                edit(field, Values::toInt(key));
        });
    };
    bindLookup(ui.programme, QStringLiteral("risk_main_choice"));
    bindLookup(ui.effect, QStringLiteral("risk_effect_id"));

    handleWith(ui.type, &QComboBox::activated, this, [this](int index) {
        if (index < 1) {
            // The prompt line is no type: show the row's own again.
            ui.type->setCurrentIndex(-1);
            showTopicType();
        } else {
            edit(QStringLiteral("clinic"), ui.type->itemText(index));
        }
    });

    auto bindCheck = [this](QCheckBox* box, const QString& field) {
        handleWith(
            box, &QCheckBox::clicked, this, [this, field](bool checked) { edit(field, checked); });
    };
    bindCheck(ui.needHn, QStringLiteral("need_hn"));
    bindCheck(ui.needDes, QStringLiteral("need_des"));
    if (ui.isPublic) {
        // A public topic names its department, so reports on it from other departments can name
        // the owner; a private one names none.
        handleWith(ui.isPublic, &QCheckBox::clicked, this, [this](bool checked) {
            if (!hasRow())
                return;
            edit(QStringLiteral("public_topic"), checked);
            edit(QStringLiteral("public_dep"),
                checked ? QVariant(m_topics->asText(QStringLiteral("risk_department")))
                        : QVariant());
        });
    }
}

void TopicEditGroup::setTopics(Query* topics)
{
    if (m_topics) {
        disconnect(m_topics, nullptr, this, nullptr);
        m_topics->setPostCheck({});
    }
    m_topics = topics;
    topics->setUpdateTable(QStringLiteral("risk_second_choice"), keyField);
    // Moving off an edited row posts it: the same check as the save button.
    topics->setPostCheck(
        [group = QPointer<TopicEditGroup>(this)] { return group ? group->refusal() : QString(); });
    handle(topics, &Query::currentRowChanged, this, &TopicEditGroup::showCurrentRow);
    handle(topics, &Query::reset, this, &TopicEditGroup::showCurrentRow);
    // Queued: the post that met the conflict is still unwinding, and its error is shown first.
    connect(topics, &Query::postConflict, this, [this] { later(this, [this] { readAgain(); }); });
    showCurrentRow();
}

bool TopicEditGroup::hasRow() const
{
    return m_topics && m_topics->isOpen() && m_topics->currentRow() >= 0;
}

void TopicEditGroup::showCurrentRow()
{
    m_showing = true;
    const bool row = hasRow();
    auto value = [&](const char* field) {
        return row ? m_topics->field(QString::fromLatin1(field)) : QVariant();
    };
    auto flag
        = [&](const char* field) { return row && m_topics->asBool(QString::fromLatin1(field)); };
    ui.text->setText(Values::text(value("detail")));
    ui.programme->setValue(value("risk_main_choice"));
    ui.disease->setText(Values::text(value("risk_clinic")));
    ui.effect->setValue(value("risk_effect_id"));
    ui.needHn->setChecked(flag("need_hn"));
    ui.needDes->setChecked(flag("need_des"));
    if (ui.isPublic)
        ui.isPublic->setChecked(flag("public_topic"));
    // The type follows the row however it became current (keyboard included): a type left from
    // another row would be written to this one by the save button.
    ui.type->setCurrentIndex(-1);
    showTopicType();
    for (QWidget* w : ui.controls())
        w->setEnabled(row);
    m_showing = false;
}

void TopicEditGroup::showTopicType()
{
    // The other grids that share this step may be used while the topic list was never read.
    if (!hasRow())
        return;
    const int index = Topics::typeIndex(m_topics->asText(QStringLiteral("clinic")));
    if (index > 0)
        ui.type->setCurrentIndex(index);
}

void TopicEditGroup::edit(const QString& field, const QVariant& value)
{
    if (m_showing || !hasRow())
        return;
    m_topics->setField(field, value);
}

bool TopicEditGroup::hasPendingEdit() const { return hasRow() && m_topics->isEditing(); }

QString TopicEditGroup::refusal() const
{
    if (!hasRow())
        return {};
    const QString text = m_topics->asText(QStringLiteral("detail"));
    // The same rule as for a new topic: a topic's text is not emptied by an edit.
    if (VisibleText::isBlank(text) || (m_checkText && text.size() < 5))
        return Topics::missingTextMessage();
    return {};
}

bool TopicEditGroup::save()
{
    if (!hasPendingEdit())
        return true;
    if (const QString refused = refusal(); !refused.isEmpty()) {
        Dialogs::message(refused);
        ui.text->setFocus();
        return false;
    }
    m_topics->post();
    ListRows::refreshKeepingRow(m_topics, keyField);
    return true;
}

void TopicEditGroup::readAgain()
{
    if (!m_topics || !m_topics->isOpen())
        return;
    m_topics->cancelEdit();
    ListRows::refreshKeepingRow(m_topics, keyField);
}
