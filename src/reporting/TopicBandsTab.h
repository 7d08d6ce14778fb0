#pragma once

#include "RiskLookups.h"
#include "data/WriteOnce.h"

#include <QVariant>
#include <QWidget>

#include <optional>

class DataGrid;
class Query;
class QComboBox;
class QLineEdit;
class QPushButton;

// The third tab of the topic page: the likelihood bands of the department's topics. A click in
// the topic list chooses a topic; its bands (level 1 to 4, each a range of report counts) are
// listed, added and deleted here.
class TopicBandsTab : public QWidget {
    Q_OBJECT
public:
    TopicBandsTab(const RiskLookups& lookups, QWidget* parent);

    // Loads the department's topic list (when the tab is chosen). The topic chosen before stays
    // chosen while it is listed; otherwise the first topic is chosen.
    void load();

    void cxGridDBTableView2CellClick();
    void btnAddMattrixLevelClick();
    void cxButton1Click();

signals:
    // A cell of the band grid was clicked: the topic page's shared cell-click step runs on it.
    void sharedCellClick();

private:
    QWidget* buildAddGroup();
    QWidget* buildBandGroup();
    // The focused topic becomes the chosen one: its name and key in the boxes, its bands listed.
    // No topic focused: none chosen, no bands.
    void chooseCurrentTopic();
    void refreshBands();
    // The whole number in a box, or a message naming the box and nothing.
    static std::optional<int> wholeNumber(const QString& text, const QString& boxName);
    // Whether the department's band of the topic at the level is stored with these bounds.
    bool bandStored(int topic, int level, int min, int max);

    RiskLookups m_lookups;

    Query* QQRisk_second_choice_by_Depart;
    Query* QMatrixChoice;
    Query* QRecheckMattrix;
    Query* InMatrixLevel;
    Query* QDeleteMattrix;
    // A band whose reply was lost is looked up before the user is told, or at the next press.
    WriteOnce m_add;
    // The chosen topic's key; invalid while none is chosen.
    QVariant m_topic;
    bool m_loading = false;

    DataGrid* cxGrid4;
    QComboBox* cbMattrixLevel;
    QLineEdit* edRisk_second_choice_id;
    QLineEdit* edRisk_second_choice;
    QLineEdit* edtMattrixMin;
    QLineEdit* edtMattrixMax;
    QPushButton* btnAddMattrixLevel;
    DataGrid* cxGrid5;
    QPushButton* cxButton1;
};
