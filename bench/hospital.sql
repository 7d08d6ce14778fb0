-- A generated hospital for the benchmarks: 100 departments, 5,000 staff, 20,000 topics, about
-- 20 main groups, 3 effects, likelihood bands for a quarter of the topics and 1,000,000
-- reports written over five years (2022-2026). Every value comes from arithmetic on the
-- sequence engine's numbers, so each run builds the same hospital.
-- Load into an empty database that already has schema/tavrik.sql (scripts/bench does this):
--   mariadb --default-character-set=utf8mb4 tavrik_bench < bench/hospital.sql

SET NAMES utf8mb4 COLLATE utf8mb4_thai_520_w2;
SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,NO_ENGINE_SUBSTITUTION';

-- Department number 1..100 -> code. The first twenty are the usual ones of a Thai hospital.
CREATE TEMPORARY TABLE gen_dep (d INT PRIMARY KEY, code VARCHAR(20) NOT NULL);
INSERT INTO gen_dep
SELECT seq, IF(seq <= 20,
    ELT(seq, 'RM', 'IT', 'ER', 'OPD', 'ICU', 'OR', 'LR', 'PHAR', 'LAB', 'XRAY', 'DENT', 'PT',
        'NUT', 'IPD1', 'IPD2', 'NICU', 'PED', 'MED', 'SUR', 'ORT'),
    CONCAT('W', LPAD(seq, 3, '0')))
FROM seq_1_to_100;

INSERT INTO risk_department (dep_code, detail, status_add_topic)
SELECT code, IF(d <= 20,
    ELT(d, 'งานบริหารความเสี่ยง', 'งานเทคโนโลยีสารสนเทศ', 'งานอุบัติเหตุและฉุกเฉิน',
        'งานผู้ป่วยนอก', 'หอผู้ป่วยหนัก', 'งานห้องผ่าตัด', 'งานห้องคลอด',
        'กลุ่มงานเภสัชกรรมและคุ้มครองผู้บริโภค', 'งานห้องปฏิบัติการทางการแพทย์', 'งานรังสีวิทยา',
        'กลุ่มงานทันตกรรม', 'กลุ่มงานกายภาพบำบัด', 'งานโภชนาการ', 'หอผู้ป่วยใน 1 (อายุรกรรม)',
        'หอผู้ป่วยใน 2 (ศัลยกรรม)', 'หอผู้ป่วยหนักทารกแรกเกิด', 'หอผู้ป่วยกุมารเวชกรรม',
        'หอผู้ป่วยอายุรกรรมชาย', 'หอผู้ป่วยศัลยกรรมหญิง', 'หอผู้ป่วยออร์โธปิดิกส์'),
    CONCAT('หอผู้ป่วยพิเศษ ', d - 20)),
    d % 3 <> 0
FROM gen_dep;

-- Main groups: 1-12 clinical, 13-20 not.
INSERT INTO risk_main_choice (main_id, detail)
SELECT seq, ELT(seq, 'การระบุตัวผู้ป่วย', 'ความปลอดภัยด้านยา', 'การพลัดตกหกล้ม',
    'การป้องกันและควบคุมการติดเชื้อ', 'ความปลอดภัยในการผ่าตัด', 'การให้เลือด', 'การดูแลผู้ป่วยวิกฤต',
    'การคลอด', 'การวินิจฉัยและรักษา', 'แผลกดทับ', 'การส่งต่อผู้ป่วย', 'ห้องปฏิบัติการ',
    'อัคคีภัยและความปลอดภัย', 'เครื่องมือแพทย์', 'ระบบสารสนเทศ', 'การสื่อสาร',
    'สิ่งแวดล้อมและอาคารสถานที่', 'การเงินและทรัพย์สิน', 'อาชีวอนามัยของบุคลากร', 'ข้อร้องเรียน')
FROM seq_1_to_20;

INSERT INTO risk_effect (effect_id, detail) VALUES
    (1, 'ผู้ป่วย'), (2, 'เจ้าหน้าที่'), (3, 'ทรัพย์สินของโรงพยาบาล');

-- Staff 1..100 hold the risk rights of department 1..100 (one member each); the others are
-- "User". Citizen ids are 13 digits: "1" and the staff number.
INSERT INTO login (u_cid, u_user, u_pass, u_fname, u_lname, u_pos, risk_user)
SELECT CONCAT('1', LPAD(seq, 12, '0')), CONCAT('staff', LPAD(seq, 4, '0')), '',
    ELT(1 + seq % 12, 'สุภาวดี', 'อรอุมา', 'ณัฐพล', 'กมลวรรณ', 'วิไลวรรณ', 'ปิยะพงษ์', 'ชลธิชา',
        'ธนากร', 'พิมพ์ชนก', 'ศิริพร', 'สมชาย', 'นภัสสร'),
    CONCAT(ELT(1 + (seq DIV 12) % 10, 'ทองดี', 'แก้วมณี', 'จันทร์เพ็ญ', 'บุญมา', 'สุขเจริญ',
        'ศรีอุดม', 'พรหมวงศ์', 'วงศ์ใหญ่', 'ศรีสวัสดิ์', 'มีสุข'), ' ', seq),
    ELT(1 + seq % 5, 'พยาบาลวิชาชีพปฏิบัติการ', 'พยาบาลวิชาชีพชำนาญการ', 'นายแพทย์ชำนาญการ',
        'เภสัชกรชำนาญการ', 'นักเทคนิคการแพทย์ปฏิบัติการ'),
    IFNULL(gen_dep.code, 'User')
FROM seq_1_to_5000
LEFT JOIN gen_dep ON gen_dep.d = seq;

-- Topic id = d + 100 * j (department d 1..100, j 0..199). Kind and main group follow j % 20;
-- j % 50 = 7 is GLOBAL (400 topics), j % 7 = 3 public (about 2,800).
INSERT INTO risk_second_choice (risk_second_choice_id, detail, risk_main_choice, risk_effect_id,
    clinic, risk_department, need_hn, need_des, public_topic, public_dep, risk_clinic, time_event)
SELECT t, detail, main, effect, clinic, owner, clinic = 'CLINIC', j % 5 = 1,
    is_public, IF(is_public, code, NULL),
    IF(clinic = 'CLINIC', ELT(1 + j % 6, 'เบาหวาน', 'ความดันโลหิตสูง', 'ไตวายเรื้อรัง',
        'ปอดอักเสบ', 'ติดเชื้อในกระแสเลือด', 'หลอดเลือดสมอง'), NULL),
    NULL
FROM (
    SELECT d + 100 * j AS t, d, j, code,
        CONCAT(ELT(1 + j % 20, 'ระบุตัวผู้ป่วยผิดคน', 'ผู้ป่วยได้รับยาผิดขนาดหรือผิดเวลา',
            'ผู้ป่วยพลัดตกหกล้ม', 'การติดเชื้อที่ตำแหน่งผ่าตัด', 'ผ่าตัดผิดตำแหน่งหรือผิดข้าง',
            'ผู้ป่วยได้รับเลือดผิดหมู่', 'ผู้ป่วยทรุดลงโดยไม่ได้รับการประเมิน', 'ภาวะตกเลือดหลังคลอด',
            'วินิจฉัยโรคล่าช้า', 'เกิดแผลกดทับระดับ 2 ขึ้นไป', 'ส่งต่อผู้ป่วยล่าช้า',
            'รายงานผลตรวจทางห้องปฏิบัติการผิดพลาด', 'สัญญาณเตือนอัคคีภัยไม่ทำงาน',
            'เครื่องช่วยหายใจขัดข้อง', 'ระบบคอมพิวเตอร์ขัดข้อง', 'ส่งต่อข้อมูลผิดพลาดระหว่างเวร',
            'น้ำรั่วซึมในพื้นที่บริการ', 'เวชภัณฑ์หรือทรัพย์สินสูญหาย', 'เจ้าหน้าที่ถูกเข็มตำ',
            'ผู้รับบริการร้องเรียนพฤติกรรมบริการ'),
            ' ', ELT(1 + (j DIV 20) % 10, 'ในหอผู้ป่วยใน', 'ที่แผนกผู้ป่วยนอก', 'ระหว่างการเคลื่อนย้าย',
            'ช่วงเวรดึก', 'ในห้องฉุกเฉิน', 'ระหว่างรับส่งเวร', 'ในห้องผ่าตัด', 'ที่จุดคัดกรอง',
            'ขณะทำหัตถการ', 'ในวันหยุดราชการ'),
            ' ', code, '-', LPAD(j, 3, '0')) AS detail,
        1 + j % 20 AS main,
        IF(j % 20 < 12, 1, 2 + j % 2) AS effect,
        IF(j % 20 < 12, 'CLINIC', 'NON CLINIC') AS clinic,
        IF(j % 50 = 7, 'GLOBAL', code) AS owner,
        j % 7 = 3 AND j % 50 <> 7 AS is_public
    FROM (SELECT seq AS j FROM seq_0_to_199) js
    CROSS JOIN gen_dep
) topics
ORDER BY t;

-- Four bands (pattern 4x4) for the owning department of every fourth topic, and for "User"
-- (staff without risk rights) on every GLOBAL topic.
INSERT INTO risk_likelihood (freq_pattern, freq_min, freq_max, freq_level, freq_dep,
    risk_second_choice)
SELECT '4x4', ELT(lvl, 0, 5 + t % 5, 20 + t % 10, 100 + t % 50),
    ELT(lvl, 4 + t % 5, 19 + t % 10, 99 + t % 50, 1000000), lvl, dep, t
FROM (
    SELECT s.risk_second_choice_id AS t,
        IF(s.risk_department = 'GLOBAL', 'User', s.risk_department) AS dep
    FROM risk_second_choice s
    WHERE s.risk_department = 'GLOBAL' OR (s.risk_second_choice_id - 1) DIV 100 % 4 = 0
) topics
CROSS JOIN (SELECT seq AS lvl FROM seq_1_to_4) levels
ORDER BY t, dep, lvl;

-- The reports are written without secondary indexes, which are then built from the schema's
-- own definitions in one sort each: far faster than keeping seven indexes up to date row by
-- row in a small buffer pool.
SELECT CONCAT('ALTER TABLE risk_report ', GROUP_CONCAT(DISTINCT CONCAT('DROP INDEX `',
    index_name, '`') SEPARATOR ', ')) INTO @drop_indexes
FROM information_schema.statistics
WHERE table_schema = DATABASE() AND table_name = 'risk_report' AND index_name <> 'PRIMARY';
SELECT CONCAT('ALTER TABLE risk_report ', GROUP_CONCAT(CONCAT('ADD ',
    IF(non_unique = 0, 'UNIQUE ', ''), 'INDEX `', index_name, '` (', cols, ')') SEPARATOR ', '))
    INTO @add_indexes
FROM (
    SELECT index_name, non_unique, GROUP_CONCAT(CONCAT('`', column_name, '`',
        IFNULL(CONCAT('(', sub_part, ')'), '')) ORDER BY seq_in_index) AS cols
    FROM information_schema.statistics
    WHERE table_schema = DATABASE() AND table_name = 'risk_report' AND index_name <> 'PRIMARY'
    GROUP BY index_name, non_unique
) defs;
PREPARE stmt FROM @drop_indexes;
EXECUTE stmt;
DEALLOCATE PREPARE stmt;

-- Report k (1..1,000,000), written in order over 2022-2026. Hashes of k pick the rest:
--   writer: 30% the 100 risk persons (about 3,000 each, their department's code as
--     department), 10% fifty busy members (2,000 each), 60% the other 4,850 staff ("User");
--   topic: a risk person mostly their department's own topics, otherwise GLOBAL ones; staff
--     GLOBAL or public topics; squared hashes make a few topics far more frequent;
--   event: one to seven days before writing, four sentences of Thai (about 250 characters).
DELIMITER //
BEGIN NOT ATOMIC
    FOR chunk IN 0 .. 9 DO
        INSERT INTO risk_report (id, serial, cid, write_date_thai, hn, effect, clinic_choice,
            risk_main_choice, risk_second_choice, risk_level, risk_clinic, event,
            problem_solving, event_date, event_time, des_department, department, des_appove)
        SELECT g.k,
            DATE_FORMAT(g.written, '%d%m%Y%H%i%s'),
            l.u_cid,
            CONCAT(DAY(g.written), ' ', ELT(MONTH(g.written), 'มกราคม', 'กุมภาพันธ์', 'มีนาคม',
                'เมษายน', 'พฤษภาคม', 'มิถุนายน', 'กรกฎาคม', 'สิงหาคม', 'กันยายน', 'ตุลาคม',
                'พฤศจิกายน', 'ธันวาคม'), ' ', YEAR(g.written) + 543),
            IF(s.clinic = 'CLINIC', LPAD(g.h4 % 1000000000, 9, '0'), ''),
            s.risk_effect_id, s.clinic, s.risk_main_choice, s.risk_second_choice_id,
            IF(s.clinic = 'CLINIC', SUBSTRING('AAAABBBBBBCCCCCDDDEEFGHI', 1 + g.h5 % 24, 1),
                SUBSTRING('1111111222233334', 1 + g.h5 % 16, 1)),
            IF(s.clinic = 'CLINIC', s.risk_clinic, ''),
            CONCAT_WS(' ',
                ELT(1 + g.h6 % 12,
                    'พบผู้ป่วยนอนอยู่บนพื้นข้างเตียงขณะพยาบาลออกตรวจเยี่ยมตามรอบเวลา',
                    'ระหว่างเตรียมยาตามคำสั่งแพทย์พบว่าฉลากยาไม่ตรงกับชื่อผู้ป่วยในแฟ้ม',
                    'ญาติผู้ป่วยแจ้งว่าผู้ป่วยได้รับยาเม็ดที่ไม่เคยได้รับมาก่อนในมื้อเช้า',
                    'ขณะย้ายผู้ป่วยจากเปลไปเตียงผู้ป่วยลื่นไถลและกระแทกกับราวกั้นเตียง',
                    'ผลตรวจทางห้องปฏิบัติการถูกบันทึกเข้าแฟ้มของผู้ป่วยที่มีชื่อคล้ายกัน',
                    'เครื่องวัดสัญญาณชีพแสดงค่าผิดปกติแต่ไม่มีเสียงเตือนดังตามที่ตั้งไว้',
                    'พบป้ายข้อมือผู้ป่วยหลุดหายระหว่างส่งตัวไปตรวจเอกซเรย์ที่ตึกอื่น',
                    'ผู้ป่วยหลังผ่าตัดมีไข้สูงและแผลผ่าตัดบวมแดงในวันที่สามหลังผ่าตัด',
                    'เจ้าหน้าที่ถูกเข็มฉีดยาที่ใช้แล้วตำนิ้วขณะเก็บอุปกรณ์หลังทำหัตถการ',
                    'ระบบคอมพิวเตอร์ของห้องจ่ายยาใช้งานไม่ได้ประมาณสี่สิบนาทีในช่วงเช้า',
                    'ผู้รับบริการร้องเรียนว่ารอตรวจนานเกินสามชั่วโมงโดยไม่มีผู้ใดแจ้งเหตุ',
                    'พบน้ำรั่วซึมจากเพดานบริเวณทางเดินหน้าห้องพักผู้ป่วยหลังฝนตกหนัก'),
                ELT(1 + g.h6 DIV 12 % 12,
                    'ผู้ป่วยรู้สึกตัวดี ตอบคำถามได้ สัญญาณชีพอยู่ในเกณฑ์ปกติ',
                    'ตรวจร่างกายพบรอยฟกช้ำเล็กน้อยที่แขนซ้าย ไม่มีบาดแผลเปิด',
                    'เวรก่อนหน้าไม่ได้ส่งต่อข้อมูลเรื่องนี้ในการรับส่งเวร',
                    'ผู้ป่วยมีโรคประจำตัวหลายโรคและได้รับยาหลายรายการพร้อมกัน',
                    'ในเวรมีพยาบาลน้อยกว่าอัตรากำลังปกติเนื่องจากมีผู้ลาป่วยสองคน',
                    'อุปกรณ์ที่เกี่ยวข้องได้รับการตรวจสอบครั้งล่าสุดเมื่อหกเดือนก่อน',
                    'แพทย์เวรรับทราบและสั่งเฝ้าระวังอาการอย่างใกล้ชิดทุกหนึ่งชั่วโมง',
                    'ญาติอยู่ด้วยตลอดเวลาและเป็นผู้แจ้งเหตุการณ์ให้เจ้าหน้าที่ทราบ',
                    'เหตุการณ์เกิดในช่วงเปลี่ยนเวรซึ่งมีงานเอกสารจำนวนมาก',
                    'ผู้ป่วยสูงอายุ มีภาวะสับสนในช่วงกลางคืนเป็นบางครั้ง',
                    'ตรวจสอบย้อนหลังพบว่าเคยเกิดเหตุการณ์คล้ายกันในเดือนที่ผ่านมา',
                    'ยังไม่พบผลกระทบต่อผู้ป่วย แต่มีโอกาสเกิดซ้ำหากไม่แก้ไข'),
                ELT(1 + g.h6 DIV 144 % 12,
                    'ได้รายงานแพทย์เวรและหัวหน้าหอผู้ป่วยทันทีที่พบเหตุการณ์',
                    'หยุดการให้ยาไว้ก่อนและตรวจสอบคำสั่งแพทย์ร่วมกับเภสัชกร',
                    'ช่วยเหลือผู้ป่วยกลับขึ้นเตียงและประเมินการบาดเจ็บอย่างละเอียด',
                    'แจ้งงานซ่อมบำรุงให้ตรวจสอบและกั้นพื้นที่เพื่อความปลอดภัย',
                    'แก้ไขข้อมูลในระบบให้ถูกต้องและแจ้งผู้เกี่ยวข้องทุกหน่วยงาน',
                    'ล้างแผลด้วยน้ำสะอาดและส่งตรวจเลือดตามแนวทางของโรงพยาบาล',
                    'อธิบายเหตุการณ์ให้ผู้ป่วยและญาติทราบพร้อมกล่าวขอโทษ',
                    'เปลี่ยนอุปกรณ์ชิ้นใหม่และส่งชิ้นเดิมให้งานเครื่องมือแพทย์ตรวจสอบ',
                    'ติดป้ายข้อมือใหม่และยืนยันตัวผู้ป่วยด้วยสองตัวบ่งชี้',
                    'ใช้ระบบสำรองแบบเขียนมือจนกว่าระบบคอมพิวเตอร์จะกลับมาใช้งานได้',
                    'ประสานหน่วยงานที่เกี่ยวข้องเพื่อจัดลำดับการตรวจใหม่ให้ผู้ป่วย',
                    'บันทึกเหตุการณ์ในแฟ้มผู้ป่วยและเฝ้าระวังอาการต่อเนื่อง'),
                ELT(1 + g.h6 DIV 1728 % 12,
                    'หลังเฝ้าระวังครบยี่สิบสี่ชั่วโมงผู้ป่วยปลอดภัย ไม่มีภาวะแทรกซ้อน',
                    'ทีมจะนำเรื่องนี้เข้าที่ประชุมทบทวนความเสี่ยงประจำเดือน',
                    'เสนอให้ทบทวนแนวทางปฏิบัติและจัดอบรมเจ้าหน้าที่ใหม่',
                    'ผู้ป่วยได้รับการรักษาเพิ่มเติมเล็กน้อยและกลับบ้านได้ตามกำหนด',
                    'หน่วยงานได้ปรับรายการตรวจสอบก่อนให้ยาให้รัดกุมขึ้น',
                    'ญาติพึงพอใจต่อการแก้ไขปัญหาและไม่ประสงค์ร้องเรียนเพิ่มเติม',
                    'ต้องติดตามผลตรวจเลือดซ้ำอีกครั้งในอีกสามเดือน',
                    'ได้แจ้งศูนย์คุณภาพเพื่อวิเคราะห์หาสาเหตุรากของปัญหา',
                    'หน่วยงานเพิ่มการตรวจเยี่ยมผู้ป่วยกลุ่มเสี่ยงทุกสองชั่วโมง',
                    'งานซ่อมบำรุงแก้ไขเสร็จภายในวันเดียวกัน',
                    'กำหนดให้ตรวจสอบอุปกรณ์ทุกเดือนแทนทุกหกเดือน',
                    'จะติดตามผลการแก้ไขในการประชุมหน่วยงานครั้งถัดไป')),
            ELT(1 + g.h7 % 10,
                'ทบทวนขั้นตอนการระบุตัวผู้ป่วยกับเจ้าหน้าที่ทุกคนในหน่วยงาน',
                'ปรับแนวทางการส่งเวรให้มีหัวข้อความเสี่ยงของผู้ป่วยทุกราย',
                'จัดให้มีการตรวจสอบซ้ำโดยพยาบาลสองคนก่อนให้ยาความเสี่ยงสูง',
                'ติดตั้งราวจับและแถบกันลื่นเพิ่มเติมในห้องน้ำผู้ป่วย',
                'ประสานงานเทคโนโลยีสารสนเทศเพื่อเพิ่มระบบแจ้งเตือน',
                'อบรมการใช้อุปกรณ์ป้องกันและการทิ้งของมีคมอย่างถูกวิธี',
                'ประเมินความเสี่ยงการพลัดตกหกล้มทุกเวรและบันทึกในแฟ้ม',
                'ตรวจสอบความพร้อมของเครื่องมือทุกเช้าก่อนเริ่มงาน',
                'แจ้งผู้รับบริการถึงเวลารอคอยโดยประมาณเป็นระยะ',
                'ทบทวนกรณีนี้ในที่ประชุมทีมนำทางคลินิก'),
            g.event_date,
            SEC_TO_TIME(g.h8 % 86400),
            IF(s.need_des, d.code, ''),
            l.risk_user,
            IF(s.need_des, IF(g.h4 % 3 = 0, 'N', 'Y'), 'Y')
        FROM (
            SELECT h.*,
                -- Writer number 1..5000.
                CASE WHEN h.k % 10 < 3 THEN 1 + h.h1 % 100
                     WHEN h.k % 10 = 3 THEN 101 + h.h1 % 50
                     ELSE 151 + h.h1 % 4850 END AS w,
                -- A GLOBAL topic (0..399), the square making low numbers frequent.
                FLOOR(400 * h.u2 * h.u2) AS g,
                -- A public topic: department and its number 0..28.
                1 + h.h3 % 100 AS pd, FLOOR(29 * h.u2 * h.u2) AS pm,
                -- One of the writer's department's own topics 0..199.
                FLOOR(200 * h.u2 * h.u2) AS own,
                DATE_ADD(DATE_ADD('2022-01-01', INTERVAL (h.k - 1) * 1826 DIV 1000000 DAY),
                    INTERVAL h.h8 % 86400 SECOND) AS written,
                GREATEST(DATE '2022-01-01', DATE_SUB(DATE_ADD('2022-01-01',
                    INTERVAL (h.k - 1) * 1826 DIV 1000000 DAY), INTERVAL h.h3 % 7 DAY))
                    AS event_date
            FROM (
                SELECT seq AS k,
                    (seq * 2654435761) % 4294967296 DIV 256 AS h1,
                    ((seq * 2246822519 + 374761393) % 4294967296 DIV 65536) / 65536 AS u2,
                    (seq * 3266489917 + 668265263) % 4294967296 DIV 256 AS h3,
                    (seq * 668265263 + 2654435761) % 4294967296 DIV 4 AS h4,
                    (seq * 374761393 + 3266489917) % 4294967296 DIV 256 AS h5,
                    (seq * 2246822519 + 2654435761) % 4294967296 DIV 1024 AS h6,
                    (seq * 3266489917 + 2246822519) % 4294967296 DIV 512 AS h7,
                    (seq * 2654435761 + 3266489917) % 4294967296 DIV 128 AS h8,
                    (seq * 668265263 + 374761393) % 4294967296 DIV 256 % 10 AS h9
                FROM seq_1_to_1000000
                WHERE seq BETWEEN chunk * 100000 + 1 AND (chunk + 1) * 100000
            ) h
        ) g
        JOIN login l ON l.u_cid = CONCAT('1', LPAD(g.w, 12, '0'))
        JOIN risk_second_choice s ON s.risk_second_choice_id = CASE
            -- A risk person: 8 in 10 of their own department's topics.
            WHEN g.w <= 100 AND g.h9 < 8 THEN g.w + 100 * g.own
            -- GLOBAL topics (j = 7, 57, 107, 157).
            WHEN g.w <= 100 OR g.h9 < 6 THEN 1 + g.g % 100 + 100 * (7 + 50 * (g.g DIV 100))
            -- A public topic (j = 3, 10, ... 199).
            ELSE g.pd + 100 * (3 + 7 * g.pm) END
        LEFT JOIN gen_dep d ON d.d = 1 + g.h5 % 100
        ORDER BY g.k;
    END FOR;
END //
DELIMITER ;

PREPARE stmt FROM @add_indexes;
EXECUTE stmt;
DEALLOCATE PREPARE stmt;
ANALYZE TABLE login, risk_department, risk_main_choice, risk_effect, risk_second_choice,
    risk_report, risk_likelihood;

-- Marks the hospital complete: scripts/bench builds it again when this is missing.
ALTER DATABASE COMMENT = 'TavrikDesk bench hospital 1';
