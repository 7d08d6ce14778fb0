#pragma once

#include "Connection.h"
#include "Query.h"

#include <QObject>

// The shared connection and the statements that several windows use. Created first, lives
// until the program ends.
class TfrmDataModule : public QObject {
    Q_OBJECT
public:
    explicit TfrmDataModule(QObject* parent = nullptr);

    // Opens the connection with the defaults built into the program. A site whose server is
    // elsewhere fixes that through DBConfig.ini at the login, so a failure here is only reported.
    bool connectDefaults(QString* error = nullptr);

    Connection* TavrikConnect;

    Query* GetSerial;
    Query* PostRiskReport;
    Query* QueryUsername;
    Query* QRecheckPost;
    Query* QRisk_User_Access;
    Query* QRisk_Department_access;
    Query* UUser_access;
    Query* UReset_User_access;
    Query* QCheckAccessAddTopic;
};
