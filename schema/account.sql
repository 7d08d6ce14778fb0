-- The program's database account: it may read and write the rows of its tables and nothing
-- else (no DDL, no other database, no administration). Run as an administrator after loading
-- tavrik.sql; put your own password here and the same one into DBConfig.ini
-- (tavrikdesk-config set --user tavrik --password-stdin).
CREATE USER IF NOT EXISTS 'tavrik'@'%' IDENTIFIED BY 'change-this-password';
GRANT SELECT, INSERT, UPDATE, DELETE ON tavrik.* TO 'tavrik'@'%';
FLUSH PRIVILEGES;
