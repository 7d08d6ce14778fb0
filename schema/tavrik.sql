-- Reference schema of the TavrikDesk database (MySQL 5.7+ / MariaDB 10.3+).
-- The program never creates tables; a new site loads this file into an empty database:
--   CREATE DATABASE tavrik CHARACTER SET utf8mb4 COLLATE utf8mb4_thai_520_w2;
-- utf8mb4_thai_520_w2 ignores letter case for Latin text and keeps Thai words that differ
-- only by tone marks apart.

SET NAMES utf8mb4 COLLATE utf8mb4_thai_520_w2;

CREATE TABLE login (
    u_cid          VARCHAR(13)  NOT NULL,
    u_user         VARCHAR(50)  NOT NULL,
    u_pass         VARCHAR(100) NOT NULL DEFAULT '',
    u_fname        VARCHAR(100) NOT NULL DEFAULT '',
    u_lname        VARCHAR(100) NOT NULL DEFAULT '',
    u_pos          VARCHAR(150) NOT NULL DEFAULT '',
    risk_user      VARCHAR(20)  NOT NULL DEFAULT 'User',
    u_linenotify   VARCHAR(100) NULL,
    PRIMARY KEY (u_cid),
    KEY login_user (u_user),
    KEY login_risk_user (risk_user)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

CREATE TABLE risk_department (
    dep_code          VARCHAR(20)  NOT NULL,
    detail            VARCHAR(255) NOT NULL DEFAULT '',
    status_add_topic  BOOLEAN      NOT NULL DEFAULT FALSE,
    PRIMARY KEY (dep_code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

CREATE TABLE risk_main_choice (
    main_id  INT          NOT NULL AUTO_INCREMENT,
    detail   VARCHAR(255) NOT NULL DEFAULT '',
    PRIMARY KEY (main_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

CREATE TABLE risk_effect (
    effect_id  INT          NOT NULL AUTO_INCREMENT,
    detail     VARCHAR(255) NOT NULL DEFAULT '',
    PRIMARY KEY (effect_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

CREATE TABLE risk_second_choice (
    risk_second_choice_id  INT          NOT NULL AUTO_INCREMENT,
    detail                 VARCHAR(500) NOT NULL DEFAULT '',
    risk_main_choice       INT          NULL,
    risk_effect_id         INT          NULL,
    clinic                 VARCHAR(20)  NULL,
    risk_department        VARCHAR(20)  NULL,
    need_hn                BOOLEAN      NOT NULL DEFAULT FALSE,
    need_des               BOOLEAN      NOT NULL DEFAULT FALSE,
    public_topic           BOOLEAN      NOT NULL DEFAULT FALSE,
    public_dep             VARCHAR(20)  NULL,
    risk_clinic            VARCHAR(500) NULL,
    time_event             VARCHAR(50)  NULL,
    PRIMARY KEY (risk_second_choice_id),
    KEY second_choice_department (risk_department),
    KEY second_choice_public (public_topic)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

CREATE TABLE risk_report (
    id                  INT          NOT NULL AUTO_INCREMENT,
    serial              VARCHAR(20)  NOT NULL DEFAULT '',
    cid                 VARCHAR(13)  NOT NULL DEFAULT '',
    write_date_thai     VARCHAR(100) NOT NULL DEFAULT '',
    hn                  VARCHAR(20)  NULL,
    effect              INT          NULL,
    clinic_choice       VARCHAR(20)  NULL,
    risk_main_choice    INT          NULL,
    risk_second_choice  INT          NULL,
    risk_level          VARCHAR(2)   NULL,
    risk_clinic         VARCHAR(500) NULL,
    event               TEXT         NULL,
    problem_solving     TEXT         NULL,
    event_date          DATE         NULL,
    event_time          TIME         NULL,
    des_department      VARCHAR(20)  NULL,
    department          VARCHAR(20)  NULL,
    des_appove          VARCHAR(1)   NULL,
    PRIMARY KEY (id),
    KEY report_serial (serial),
    KEY report_writer_date (cid, event_date, event_time),
    KEY report_department_date_topic (department, event_date, risk_second_choice),
    KEY report_department_topic_date (department, risk_second_choice, event_date, risk_level),
    KEY report_topic_date (risk_second_choice, event_date),
    KEY report_date (event_date),
    KEY report_addressed (des_department, des_appove),
    KEY report_date_level (event_date, risk_level),
    KEY report_date_topic (event_date, risk_second_choice),
    KEY report_date_department (event_date, department),
    KEY report_department_date_level (department, event_date, risk_level),
    KEY report_addressed_date (des_department, event_date, des_appove, serial)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

CREATE TABLE risk_likelihood (
    id                  INT          NOT NULL AUTO_INCREMENT,
    freq_pattern        VARCHAR(10)  NOT NULL DEFAULT '4x4',
    freq_min            INT          NOT NULL DEFAULT 0,
    freq_max            INT          NOT NULL DEFAULT 0,
    freq_level          INT          NOT NULL DEFAULT 1,
    freq_dep            VARCHAR(20)  NOT NULL DEFAULT '',
    risk_second_choice  INT          NOT NULL,
    PRIMARY KEY (id),
    KEY likelihood_topic_dep_level (risk_second_choice, freq_dep, freq_level)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

CREATE TABLE risk_score (
    risk_level  VARCHAR(2)  NOT NULL,
    risk_score  INT         NOT NULL,
    PRIMARY KEY (risk_level)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_thai_520_w2;

-- Severity scores for the 4x4 matrix: clinical A-I and non-clinical 1-4.
INSERT INTO risk_score (risk_level, risk_score) VALUES
    ('A', 1), ('B', 1), ('C', 2), ('D', 2), ('E', 3), ('F', 3), ('G', 4), ('H', 4), ('I', 4),
    ('1', 1), ('2', 2), ('3', 3), ('4', 4);
