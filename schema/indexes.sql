-- The indexes the program's reads need, for a site that brings its own tables. Safe to run
-- again: an index that is there already is left alone (MariaDB 10.1.4 or later).
--   history of one writer, newest first
CREATE INDEX IF NOT EXISTS report_writer_date ON risk_report (cid, event_date, event_time);
--   a department's reports of a period, and its matrix per topic (covering)
CREATE INDEX IF NOT EXISTS report_department_date_topic
    ON risk_report (department, event_date, risk_second_choice);
CREATE INDEX IF NOT EXISTS report_department_topic_date
    ON risk_report (department, risk_second_choice, event_date, risk_level);
CREATE INDEX IF NOT EXISTS report_topic_date ON risk_report (risk_second_choice, event_date);
--   a period over every topic
CREATE INDEX IF NOT EXISTS report_date ON risk_report (event_date);
--   reports addressed to a department
CREATE INDEX IF NOT EXISTS report_addressed ON risk_report (des_department, des_appove);
--   the overview of a period: every department's months, topics and departments (each
--   covering, and narrow: the whole hospital's year is read), one department's months, and
--   the acknowledgement of the reports addressed to one department
CREATE INDEX IF NOT EXISTS report_date_level ON risk_report (event_date, risk_level);
CREATE INDEX IF NOT EXISTS report_date_topic ON risk_report (event_date, risk_second_choice);
CREATE INDEX IF NOT EXISTS report_date_department ON risk_report (event_date, department);
CREATE INDEX IF NOT EXISTS report_department_date_level
    ON risk_report (department, event_date, risk_level);
CREATE INDEX IF NOT EXISTS report_addressed_date
    ON risk_report (des_department, event_date, des_appove, serial);
--   reading a report back by its serial
CREATE INDEX IF NOT EXISTS report_serial ON risk_report (serial);
--   topics of a department, bands of a topic
CREATE INDEX IF NOT EXISTS second_choice_department ON risk_second_choice (risk_department);
CREATE INDEX IF NOT EXISTS likelihood_topic_dep_level
    ON risk_likelihood (risk_second_choice, freq_dep, freq_level);
