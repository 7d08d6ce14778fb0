-- The known rows every test starts from (risk_score keeps the schema's rows).
INSERT INTO risk_department (dep_code, detail, status_add_topic) VALUES
    ('ER', 'ห้องฉุกเฉิน', TRUE),
    ('IPD1', 'หอผู้ป่วยใน 1', TRUE),
    ('OPD', 'ผู้ป่วยนอก', FALSE),
    ('RM', 'งานบริหารความเสี่ยง', TRUE),
    ('IT', 'งานเทคโนโลยีสารสนเทศ', FALSE);

INSERT INTO risk_main_choice (main_id, detail) VALUES
    (1, 'ความปลอดภัยด้านยา'),
    (2, 'ความเสี่ยงเฉพาะโรค'),
    (3, 'สิ่งแวดล้อมและอาคารสถานที่');

INSERT INTO risk_effect (effect_id, detail) VALUES
    (1, 'ผู้ป่วย'),
    (2, 'เจ้าหน้าที่'),
    (3, 'ทรัพย์สินของโรงพยาบาล');

INSERT INTO risk_second_choice (risk_second_choice_id, detail, risk_main_choice, risk_effect_id,
    clinic, risk_department, need_hn, need_des, public_topic, public_dep, risk_clinic) VALUES
    (1, 'ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน', 1, 1, 'CLINIC', 'ER', TRUE, FALSE, FALSE, NULL, NULL),
    (2, 'ให้ยาผิดชนิด', 1, 1, 'CLINIC', 'ER', TRUE, TRUE, TRUE, 'ER', NULL),
    (3, 'อุปกรณ์การแพทย์ชำรุด', 3, 3, 'NON CLINIC', 'IPD1', FALSE, FALSE, TRUE, 'IPD1', NULL),
    (4, 'สายน้ำเกลือหลุดในหอผู้ป่วย', 1, 1, 'CLINIC', 'IPD1', TRUE, FALSE, FALSE, NULL, NULL),
    (5, 'การติดเชื้อในกระแสเลือด  (GLOBAL)', 2, 1, 'CLINIC', 'GLOBAL', TRUE, FALSE, FALSE, NULL, 'Sepsis'),
    (6, 'ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)', 3, 3, 'NON CLINIC', 'GLOBAL', FALSE, TRUE, FALSE, NULL, NULL),
    (7, 'เรื่องร้องเรียนอื่นๆ', 3, 2, 'OTHER', 'GLOBAL', FALSE, FALSE, FALSE, NULL, NULL),
    (8, 'ลืมส่งต่อข้อมูลผู้ป่วยระหว่างเวร', 1, 1, 'CLINIC', 'OPD', TRUE, FALSE, FALSE, NULL, NULL);

INSERT INTO login (u_cid, u_user, u_pass, u_fname, u_lname, u_pos, risk_user, u_linenotify) VALUES
    ('1100000000011', 'rm1', 'Secret1', 'สมศรี', 'ใจดี', 'พยาบาลวิชาชีพชำนาญการ', 'RM', NULL),
    ('1100000000012', 'it1', 'pw-it', 'ประเสริฐ', 'รักงาน', 'นักวิชาการคอมพิวเตอร์', 'IT', NULL),
    ('1100000000013', 'er1', 'pw-er', 'วิภา', 'แสงทอง', 'พยาบาลวิชาชีพ', 'ER', 'tok-er'),
    ('1100000000014', 'user1', 'pw-user', 'มานะ', 'ขยันยิ่ง', 'ผู้ช่วยเหลือคนไข้', 'User', NULL),
    ('1100000000015', 'lower', 'pw', 'ลดา', 'ตัวเล็ก', 'เจ้าพนักงาน', 'rm', NULL),
    ('1100000000016', 'spaced', 'pw', 'ช่อง', 'ว่าง', 'เจ้าพนักงาน', 'RM ', NULL),
    ('1100000000017', 'ipd1', 'pw-ipd', 'อรุณ', 'สดใส', 'พยาบาลวิชาชีพ', 'IPD1', NULL),
    ('1100000000018', '', '', 'ไม่มี', 'ชื่อ', 'ทดสอบ', 'User', NULL);
