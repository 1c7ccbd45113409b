-- Device catalogue of the Orvo configurator, built into devices.db at build time
-- (sqlite3 devices.db ".read devices.sql").
--
-- Columns are read by position, rows in stored order:
--   orvoNNN      (version, fw_group)       version: one version, or "lower-upper"
--   fwNNN_x      (cmd, page, element)      a supported command number, a page
--                                          name, or "elementName;item,item,..."
--   gpsList      (name, ip, port, icon)    server presets
--   gprsList     (name, apn, user, pass, icon)   mobile operator presets
--   statusBits   (bit, name, text_0, text_1)     status word texts
--
-- Element items: "true"/"false" flags, plain combo entries, "text:code:n"
-- input modes, "text:data" protocols and debug lists, a decimal bit mask.
-- An element name must never be a prefix of an element listed before it in the
-- same group: lookups take the first row starting with the asked name.
-- Server and operator presets are invented examples, not real services.

BEGIN;

-- Firmware versions of each model -> firmware group.
CREATE TABLE orvo500 (version TEXT NOT NULL, fw_group TEXT NOT NULL);
INSERT INTO orvo500 VALUES ('1.2.1-1.2.9', 'fw500_1');
INSERT INTO orvo500 VALUES ('1.2.10-1.9.99', 'fw500_2');
INSERT INTO orvo500 VALUES ('2.0.1', 'fw500_2');

CREATE TABLE orvo501 (version TEXT NOT NULL, fw_group TEXT NOT NULL);
INSERT INTO orvo501 VALUES ('3.0.1-3.4.99', 'fw501_1');
INSERT INTO orvo501 VALUES ('3.5.0-3.9.99', 'fw501_2');

CREATE TABLE orvo510 (version TEXT NOT NULL, fw_group TEXT NOT NULL);
INSERT INTO orvo510 VALUES ('5.0.1-5.1.99', 'fw510_1');
INSERT INTO orvo510 VALUES ('5.2.0-5.9.99', 'fw510_2');

-- Firmware group templates, copied into every model's group table below.
-- First series: first parameter groups only, no voice page.
CREATE TEMP TABLE series_1 (cmd INTEGER, page TEXT, element TEXT);
-- live status polls
INSERT INTO series_1 (cmd) VALUES (5);   -- STATUS
INSERT INTO series_1 (cmd) VALUES (253); -- IMEI
INSERT INTO series_1 (cmd) VALUES (15);  -- FUEL
INSERT INTO series_1 (cmd) VALUES (14);  -- INPUTS
INSERT INTO series_1 (cmd) VALUES (2);   -- OWSTATUS
INSERT INTO series_1 (cmd) VALUES (209); -- TEMP
INSERT INTO series_1 (cmd) VALUES (210); -- ACC
INSERT INTO series_1 (cmd) VALUES (225); -- CANLOG
INSERT INTO series_1 (cmd) VALUES (249); -- RFID
INSERT INTO series_1 (cmd) VALUES (252); -- ODM
-- one-shot commands
INSERT INTO series_1 (cmd) VALUES (4);   -- PASS
INSERT INTO series_1 (cmd) VALUES (19);  -- ERASE
INSERT INTO series_1 (cmd) VALUES (34);  -- RELOAD
INSERT INTO series_1 (cmd) VALUES (35);  -- RESET
INSERT INTO series_1 (cmd) VALUES (48);  -- PIN set
INSERT INTO series_1 (cmd) VALUES (201); -- PIN clear
INSERT INTO series_1 (cmd) VALUES (269); -- REMCFG ENABLE
INSERT INTO series_1 (cmd) VALUES (270); -- REMCFG DISABLE
INSERT INTO series_1 (cmd) VALUES (200); -- console
INSERT INTO series_1 (cmd) VALUES (228); -- SYSLOG LEVEL
-- first parameter groups: read number, write number
INSERT INTO series_1 (cmd) VALUES (101); -- device_name
INSERT INTO series_1 (cmd) VALUES (1);   -- device_name
INSERT INTO series_1 (cmd) VALUES (109); -- server_params
INSERT INTO series_1 (cmd) VALUES (9);   -- server_params
INSERT INTO series_1 (cmd) VALUES (107); -- gprs_settings_0/1
INSERT INTO series_1 (cmd) VALUES (7);   -- gprs_settings_0/1
INSERT INTO series_1 (cmd) VALUES (144); -- quality_track
INSERT INTO series_1 (cmd) VALUES (44);  -- quality_track
INSERT INTO series_1 (cmd) VALUES (103); -- phones
INSERT INTO series_1 (cmd) VALUES (3);   -- phones
INSERT INTO series_1 (cmd) VALUES (113); -- period
INSERT INTO series_1 (cmd) VALUES (13);  -- period
INSERT INTO series_1 (cmd) VALUES (157); -- lls_adreses
INSERT INTO series_1 (cmd) VALUES (57);  -- lls_adreses
INSERT INTO series_1 (cmd) VALUES (203); -- sim_mode
INSERT INTO series_1 (cmd) VALUES (204); -- sim_mode
INSERT INTO series_1 (cmd) VALUES (153); -- pstatic
INSERT INTO series_1 (cmd) VALUES (53);  -- pstatic
INSERT INTO series_1 (cmd) VALUES (146); -- digital_output
INSERT INTO series_1 (cmd) VALUES (46);  -- digital_output
INSERT INTO series_1 (cmd) VALUES (116); -- inputs_mode
INSERT INTO series_1 (cmd) VALUES (16);  -- inputs_mode
INSERT INTO series_1 (cmd) VALUES (27);  -- in_static
INSERT INTO series_1 (cmd) VALUES (127); -- in_static
INSERT INTO series_1 (cmd) VALUES (25);  -- input_limits_0/1
INSERT INTO series_1 (cmd) VALUES (125); -- input_limits_0/1
INSERT INTO series_1 (cmd) VALUES (143); -- max_acc
INSERT INTO series_1 (cmd) VALUES (43);  -- max_acc
INSERT INTO series_1 (cmd) VALUES (140); -- protocol
INSERT INTO series_1 (cmd) VALUES (40);  -- protocol
INSERT INTO series_1 (cmd) VALUES (208); -- roaming_sim0/1
INSERT INTO series_1 (cmd) VALUES (207); -- roaming_sim0/1
INSERT INTO series_1 (cmd) VALUES (202); -- pin0/1 (read only)
-- pages
INSERT INTO series_1 (page) VALUES ('ioPage');
-- form elements
INSERT INTO series_1 (element) VALUES ('fls1Model;ORVO FLS-10,ORVO FLS-20,ДУТ RS-485 общий');
INSERT INTO series_1 (element) VALUES ('fls2Model;ORVO FLS-10,ORVO FLS-20,ДУТ RS-485 общий');
INSERT INTO series_1 (element) VALUES ('statusBitMask;1068498943');
INSERT INTO series_1 (element) VALUES ('pstatic_checkBox;true');
INSERT INTO series_1 (element) VALUES ('roamingSim0Check;true');
INSERT INTO series_1 (element) VALUES ('roamingSim1Check;true');
INSERT INTO series_1 (element) VALUES ('extParamsGroupBox;false');
INSERT INTO series_1 (element) VALUES ('rs485GroupBox;false');
INSERT INTO series_1 (element) VALUES ('rs232GroupBox;false');
INSERT INTO series_1 (element) VALUES ('rsToUsbGroupBox;false');
INSERT INTO series_1 (element) VALUES ('aIn0comboBox;Дискретный вход c подтяжкой к массе:0:0,Аналоговый:2:0,Дискретный вход c подтяжкой к питанию:1:0');
INSERT INTO series_1 (element) VALUES ('aIn1comboBox;Дискретный вход c подтяжкой к массе:0:0,Аналоговый:2:0,Дискретный вход c подтяжкой к питанию:1:0');
INSERT INTO series_1 (element) VALUES ('dIn0comboBox;Дискретный вход c подтяжкой к массе:0:0,Дискретный вход c подтяжкой к питанию:1:0,Счетный:3:0');
INSERT INTO series_1 (element) VALUES ('dIn1comboBox;Дискретный вход c подтяжкой к массе:0:0,Дискретный вход c подтяжкой к питанию:1:0,Счетный:3:0');
INSERT INTO series_1 (element) VALUES ('outputCheckBox;true');
INSERT INTO series_1 (element) VALUES ('mainServProtoComboBox;Orvo Binary:ORVO,EGTS:EGTS,Orvo Text:OTXT');
INSERT INTO series_1 (element) VALUES ('canLogGroupBox;false');
INSERT INTO series_1 (element) VALUES ('onLineGroupBox;false');
INSERT INTO series_1 (element) VALUES ('hdopGroupBox;false');
INSERT INTO series_1 (element) VALUES ('rfidAdrGroupBox;false');
INSERT INTO series_1 (element) VALUES ('odometrCheckBox;false');
INSERT INTO series_1 (element) VALUES ('maxPackSizeLine;false');
INSERT INTO series_1 (element) VALUES ('extVoltageCb;false');
INSERT INTO series_1 (element) VALUES ('akbVoltageCb;false');
INSERT INTO series_1 (element) VALUES ('backUpPowerGroup;false');
INSERT INTO series_1 (element) VALUES ('idleBackupLineEdit;false');
INSERT INTO series_1 (element) VALUES ('standbyTimeLineEdit;false');
INSERT INTO series_1 (element) VALUES ('idleTimeLineEdit;false');
INSERT INTO series_1 (element) VALUES ('lightCheckBox;false');
INSERT INTO series_1 (element) VALUES ('remoteCfgGroupBox;false');
INSERT INTO series_1 (element) VALUES ('owAdrGroupBox;false');
INSERT INTO series_1 (element) VALUES ('serverBox_2;false');
INSERT INTO series_1 (element) VALUES ('levelDbgcomboBox;Выключен:F,Ошибки:E,Предупреждения:W,Информация:I,Отладка:D');
INSERT INTO series_1 (element) VALUES ('sourceDbgComboBox;Все:ALL,GSM:GSM,GPS:GPS,Сервер:SRV,Входы:IO,RS-485:RS485,CAN-LOG:CANLOG');

-- Second series: both series of parameter groups, voice page.
CREATE TEMP TABLE series_2 (cmd INTEGER, page TEXT, element TEXT);
-- live status polls
INSERT INTO series_2 (cmd) VALUES (5);   -- STATUS
INSERT INTO series_2 (cmd) VALUES (253); -- IMEI
INSERT INTO series_2 (cmd) VALUES (15);  -- FUEL
INSERT INTO series_2 (cmd) VALUES (14);  -- INPUTS
INSERT INTO series_2 (cmd) VALUES (2);   -- OWSTATUS
INSERT INTO series_2 (cmd) VALUES (209); -- TEMP
INSERT INTO series_2 (cmd) VALUES (210); -- ACC
INSERT INTO series_2 (cmd) VALUES (225); -- CANLOG
INSERT INTO series_2 (cmd) VALUES (249); -- RFID
INSERT INTO series_2 (cmd) VALUES (252); -- ODM
-- one-shot commands
INSERT INTO series_2 (cmd) VALUES (4);   -- PASS
INSERT INTO series_2 (cmd) VALUES (19);  -- ERASE
INSERT INTO series_2 (cmd) VALUES (34);  -- RELOAD
INSERT INTO series_2 (cmd) VALUES (35);  -- RESET
INSERT INTO series_2 (cmd) VALUES (48);  -- PIN set
INSERT INTO series_2 (cmd) VALUES (201); -- PIN clear
INSERT INTO series_2 (cmd) VALUES (269); -- REMCFG ENABLE
INSERT INTO series_2 (cmd) VALUES (270); -- REMCFG DISABLE
INSERT INTO series_2 (cmd) VALUES (200); -- console
INSERT INTO series_2 (cmd) VALUES (228); -- SYSLOG LEVEL
-- first parameter groups: read number, write number
INSERT INTO series_2 (cmd) VALUES (101); -- device_name
INSERT INTO series_2 (cmd) VALUES (1);   -- device_name
INSERT INTO series_2 (cmd) VALUES (109); -- server_params
INSERT INTO series_2 (cmd) VALUES (9);   -- server_params
INSERT INTO series_2 (cmd) VALUES (107); -- gprs_settings_0/1
INSERT INTO series_2 (cmd) VALUES (7);   -- gprs_settings_0/1
INSERT INTO series_2 (cmd) VALUES (144); -- quality_track
INSERT INTO series_2 (cmd) VALUES (44);  -- quality_track
INSERT INTO series_2 (cmd) VALUES (103); -- phones
INSERT INTO series_2 (cmd) VALUES (3);   -- phones
INSERT INTO series_2 (cmd) VALUES (113); -- period
INSERT INTO series_2 (cmd) VALUES (13);  -- period
INSERT INTO series_2 (cmd) VALUES (157); -- lls_adreses
INSERT INTO series_2 (cmd) VALUES (57);  -- lls_adreses
INSERT INTO series_2 (cmd) VALUES (203); -- sim_mode
INSERT INTO series_2 (cmd) VALUES (204); -- sim_mode
INSERT INTO series_2 (cmd) VALUES (153); -- pstatic
INSERT INTO series_2 (cmd) VALUES (53);  -- pstatic
INSERT INTO series_2 (cmd) VALUES (146); -- digital_output
INSERT INTO series_2 (cmd) VALUES (46);  -- digital_output
INSERT INTO series_2 (cmd) VALUES (116); -- inputs_mode
INSERT INTO series_2 (cmd) VALUES (16);  -- inputs_mode
INSERT INTO series_2 (cmd) VALUES (27);  -- in_static
INSERT INTO series_2 (cmd) VALUES (127); -- in_static
INSERT INTO series_2 (cmd) VALUES (25);  -- input_limits_0/1
INSERT INTO series_2 (cmd) VALUES (125); -- input_limits_0/1
INSERT INTO series_2 (cmd) VALUES (143); -- max_acc
INSERT INTO series_2 (cmd) VALUES (43);  -- max_acc
INSERT INTO series_2 (cmd) VALUES (140); -- protocol
INSERT INTO series_2 (cmd) VALUES (40);  -- protocol
INSERT INTO series_2 (cmd) VALUES (208); -- roaming_sim0/1
INSERT INTO series_2 (cmd) VALUES (207); -- roaming_sim0/1
INSERT INTO series_2 (cmd) VALUES (202); -- pin0/1 (read only)
-- second parameter groups: read number, write number
INSERT INTO series_2 (cmd) VALUES (211); -- upload_mode
INSERT INTO series_2 (cmd) VALUES (212); -- upload_mode
INSERT INTO series_2 (cmd) VALUES (213); -- owtemp_upload
INSERT INTO series_2 (cmd) VALUES (214); -- owtemp_upload
INSERT INTO series_2 (cmd) VALUES (215); -- owbtn_upload
INSERT INTO series_2 (cmd) VALUES (216); -- owbtn_upload
INSERT INTO series_2 (cmd) VALUES (217); -- inttemp_upload
INSERT INTO series_2 (cmd) VALUES (218); -- inttemp_upload
INSERT INTO series_2 (cmd) VALUES (219); -- acc_upload
INSERT INTO series_2 (cmd) VALUES (220); -- acc_upload
INSERT INTO series_2 (cmd) VALUES (231); -- rssi_upload
INSERT INTO series_2 (cmd) VALUES (232); -- rssi_upload
INSERT INTO series_2 (cmd) VALUES (221); -- rs485
INSERT INTO series_2 (cmd) VALUES (222); -- rs485
INSERT INTO series_2 (cmd) VALUES (223); -- rs232
INSERT INTO series_2 (cmd) VALUES (224); -- rs232
INSERT INTO series_2 (cmd) VALUES (226); -- can_log_settings
INSERT INTO series_2 (cmd) VALUES (227); -- can_log_settings
INSERT INTO series_2 (cmd) VALUES (229); -- statusMask
INSERT INTO series_2 (cmd) VALUES (230); -- statusMask
INSERT INTO series_2 (cmd) VALUES (233); -- voice_param
INSERT INTO series_2 (cmd) VALUES (234); -- voice_param
INSERT INTO series_2 (cmd) VALUES (235); -- rings_param
INSERT INTO series_2 (cmd) VALUES (236); -- rings_param
INSERT INTO series_2 (cmd) VALUES (237); -- white_list
INSERT INTO series_2 (cmd) VALUES (238); -- white_list
INSERT INTO series_2 (cmd) VALUES (239); -- dial_list
INSERT INTO series_2 (cmd) VALUES (240); -- dial_list
INSERT INTO series_2 (cmd) VALUES (241); -- traffic
INSERT INTO series_2 (cmd) VALUES (242); -- traffic
INSERT INTO series_2 (cmd) VALUES (243); -- maxhdop
INSERT INTO series_2 (cmd) VALUES (244); -- maxhdop
INSERT INTO series_2 (cmd) VALUES (245); -- sathdop
INSERT INTO series_2 (cmd) VALUES (246); -- sathdop
INSERT INTO series_2 (cmd) VALUES (247); -- rfid
INSERT INTO series_2 (cmd) VALUES (248); -- rfid
INSERT INTO series_2 (cmd) VALUES (250); -- odometr
INSERT INTO series_2 (cmd) VALUES (251); -- odometr
INSERT INTO series_2 (cmd) VALUES (254); -- ext_voltage_upload
INSERT INTO series_2 (cmd) VALUES (255); -- ext_voltage_upload
INSERT INTO series_2 (cmd) VALUES (256); -- akb_voltage_upload
INSERT INTO series_2 (cmd) VALUES (257); -- akb_voltage_upload
INSERT INTO series_2 (cmd) VALUES (258); -- charge_settings
INSERT INTO series_2 (cmd) VALUES (259); -- charge_settings
INSERT INTO series_2 (cmd) VALUES (260); -- discharge_settings
INSERT INTO series_2 (cmd) VALUES (261); -- discharge_settings
INSERT INTO series_2 (cmd) VALUES (262); -- powersave_settings
INSERT INTO series_2 (cmd) VALUES (263); -- powersave_settings
INSERT INTO series_2 (cmd) VALUES (264); -- leds_settings
INSERT INTO series_2 (cmd) VALUES (265); -- leds_settings
INSERT INTO series_2 (cmd) VALUES (266); -- storge_settings
INSERT INTO series_2 (cmd) VALUES (267); -- storge_settings
INSERT INTO series_2 (cmd) VALUES (268); -- remote_config (read only)
INSERT INTO series_2 (cmd) VALUES (271); -- ow_adr_settings
INSERT INTO series_2 (cmd) VALUES (272); -- ow_adr_settings
-- pages
INSERT INTO series_2 (page) VALUES ('ioPage');
INSERT INTO series_2 (page) VALUES ('voicePage');
-- form elements
INSERT INTO series_2 (element) VALUES ('fls1Model;ORVO FLS-10,ORVO FLS-20,ДУТ RS-485 общий');
INSERT INTO series_2 (element) VALUES ('fls2Model;ORVO FLS-10,ORVO FLS-20,ДУТ RS-485 общий');
INSERT INTO series_2 (element) VALUES ('statusBitMask;2147483647');
INSERT INTO series_2 (element) VALUES ('pstatic_checkBox;true');
INSERT INTO series_2 (element) VALUES ('roamingSim0Check;true');
INSERT INTO series_2 (element) VALUES ('roamingSim1Check;true');
INSERT INTO series_2 (element) VALUES ('extParamsGroupBox;true');
INSERT INTO series_2 (element) VALUES ('uploadPriorityBox;Сначала старые записи,Сначала новые записи');
INSERT INTO series_2 (element) VALUES ('rs485GroupBox;true');
INSERT INTO series_2 (element) VALUES ('rs485ComboBox;ДУТ по LLS,RFID-считыватель,Отключен');
INSERT INTO series_2 (element) VALUES ('rs485SpeedComboBox;9600,19200,38400,57600,115200');
INSERT INTO series_2 (element) VALUES ('rs232GroupBox;true');
INSERT INTO series_2 (element) VALUES ('rs232ComboBox;Отключен,CAN-LOG,ДУТ по LLS');
INSERT INTO series_2 (element) VALUES ('rs232SpeedComboBox;9600,19200,38400,57600,115200');
INSERT INTO series_2 (element) VALUES ('rsToUsbGroupBox;true');
INSERT INTO series_2 (element) VALUES ('rsSourseComboBox;RS-232,RS-485');
INSERT INTO series_2 (element) VALUES ('rsSpeedComboBox;9600,19200,38400,57600,115200');
INSERT INTO series_2 (element) VALUES ('aIn0comboBox;Дискретный вход c подтяжкой к массе:0:0,Аналоговый:2:0,Дискретный вход c подтяжкой к питанию:1:0');
INSERT INTO series_2 (element) VALUES ('aIn1comboBox;Дискретный вход c подтяжкой к массе:0:0,Аналоговый:2:0,Дискретный вход c подтяжкой к питанию:1:0');
INSERT INTO series_2 (element) VALUES ('dIn0comboBox;Дискретный вход c подтяжкой к массе:0:0,Дискретный вход c подтяжкой к питанию:1:0,Счетный:3:0,Датчик расхода на два входа:5:1');
INSERT INTO series_2 (element) VALUES ('dIn1comboBox;Дискретный вход c подтяжкой к массе:0:0,Дискретный вход c подтяжкой к питанию:1:0,Счетный:3:0');
INSERT INTO series_2 (element) VALUES ('outputCheckBox;true');
INSERT INTO series_2 (element) VALUES ('autoAnswerComboBox;Не поднимать,1 звонка,2 звонков,3 звонков,5 звонков');
INSERT INTO series_2 (element) VALUES ('melodyComboBox;Мелодия 1,Мелодия 2,Мелодия 3,Мелодия 4,Мелодия 5');
INSERT INTO series_2 (element) VALUES ('mainServProtoComboBox;Orvo Binary:ORVO,EGTS:EGTS,Orvo Text:OTXT');
INSERT INTO series_2 (element) VALUES ('canLogGroupBox;true');
INSERT INTO series_2 (element) VALUES ('onLineGroupBox;true');
INSERT INTO series_2 (element) VALUES ('hdopGroupBox;true');
INSERT INTO series_2 (element) VALUES ('rfidAdrGroupBox;true');
INSERT INTO series_2 (element) VALUES ('odometrCheckBox;true');
INSERT INTO series_2 (element) VALUES ('maxPackSizeLine;true');
INSERT INTO series_2 (element) VALUES ('extVoltageCb;true');
INSERT INTO series_2 (element) VALUES ('akbVoltageCb;true');
INSERT INTO series_2 (element) VALUES ('backUpPowerGroup;true');
INSERT INTO series_2 (element) VALUES ('idleBackupLineEdit;true');
INSERT INTO series_2 (element) VALUES ('standbyTimeLineEdit;true');
INSERT INTO series_2 (element) VALUES ('idleTimeLineEdit;true');
INSERT INTO series_2 (element) VALUES ('lightCheckBox;true');
INSERT INTO series_2 (element) VALUES ('storgeComboBox;Терминал,SD-карта');
INSERT INTO series_2 (element) VALUES ('remoteCfgGroupBox;true');
INSERT INTO series_2 (element) VALUES ('owAdrGroupBox;true');
INSERT INTO series_2 (element) VALUES ('serverBox_2;true');
INSERT INTO series_2 (element) VALUES ('levelDbgcomboBox;Выключен:F,Ошибки:E,Предупреждения:W,Информация:I,Отладка:D');
INSERT INTO series_2 (element) VALUES ('sourceDbgComboBox;Все:ALL,GSM:GSM,GPS:GPS,Сервер:SRV,Входы:IO,RS-485:RS485,CAN-LOG:CANLOG');

-- Group tables (copied in template order).
CREATE TABLE fw500_1 (cmd INTEGER, page TEXT, element TEXT);
INSERT INTO fw500_1 (cmd, page, element) SELECT cmd, page, element FROM series_1 ORDER BY rowid;
CREATE TABLE fw500_2 (cmd INTEGER, page TEXT, element TEXT);
INSERT INTO fw500_2 (cmd, page, element) SELECT cmd, page, element FROM series_2 ORDER BY rowid;
CREATE TABLE fw501_1 (cmd INTEGER, page TEXT, element TEXT);
INSERT INTO fw501_1 (cmd, page, element) SELECT cmd, page, element FROM series_1 ORDER BY rowid;
CREATE TABLE fw501_2 (cmd INTEGER, page TEXT, element TEXT);
INSERT INTO fw501_2 (cmd, page, element) SELECT cmd, page, element FROM series_2 ORDER BY rowid;
CREATE TABLE fw510_1 (cmd INTEGER, page TEXT, element TEXT);
INSERT INTO fw510_1 (cmd, page, element) SELECT cmd, page, element FROM series_1 ORDER BY rowid;
CREATE TABLE fw510_2 (cmd INTEGER, page TEXT, element TEXT);
INSERT INTO fw510_2 (cmd, page, element) SELECT cmd, page, element FROM series_2 ORDER BY rowid;

-- Navigation server presets (invented examples).
CREATE TABLE gpsList (name TEXT, ip TEXT, port TEXT, icon TEXT);
INSERT INTO gpsList VALUES ('Orvo Cloud', 'track.orvo.example', '20500', ':/icons/presets/server_orvo.svg');
INSERT INTO gpsList VALUES ('Демо-сервер', 'demo.telematics.example', '21000', ':/icons/presets/server_demo.svg');
INSERT INTO gpsList VALUES ('Orvo Cloud резерв', 'backup.orvo.example', '20500', ':/icons/presets/server_orvo.svg');
INSERT INTO gpsList VALUES ('Локальный сервер', '192.168.1.10', '20500', ':/icons/presets/server_local.svg');

-- Mobile operator presets (invented examples).
CREATE TABLE gprsList (name TEXT, apn TEXT, user TEXT, pass TEXT, icon TEXT);
INSERT INTO gprsList VALUES ('Оператор Бета', 'internet.beta.example', 'beta', 'beta', ':/icons/presets/operator_beta.svg');
INSERT INTO gprsList VALUES ('Оператор Альфа', 'internet.alpha.example', '', '', ':/icons/presets/operator_alpha.svg');
INSERT INTO gprsList VALUES ('ОрвоСвязь M2M', 'm2m.orvo.example', 'orvo', 'orvo', ':/icons/presets/operator_orvo.svg');
INSERT INTO gprsList VALUES ('Оператор Гамма', 'gprs.gamma.example', 'gamma', 'gamma', ':/icons/presets/operator_gamma.svg');

-- Status word bits: name, text for 0, text for 1.
CREATE TABLE statusBits (bit INTEGER, name TEXT, text_0 TEXT, text_1 TEXT);
INSERT INTO statusBits VALUES (0, 'Движение', 'Стоянка', 'Движение');
INSERT INTO statusBits VALUES (1, 'SIM карта', 'SIM 0', 'SIM 1');
INSERT INTO statusBits VALUES (2, 'Основной сервер', 'Соединение установлено', 'Нет соединения');
INSERT INTO statusBits VALUES (3, 'GSM сеть', 'Зарегистрирован', 'Нет регистрации');
INSERT INTO statusBits VALUES (4, 'Аккумулятор', 'Заряжен', 'Разряжен');
INSERT INTO statusBits VALUES (5, 'Координаты', 'достоверны', 'недостоверны');
INSERT INTO statusBits VALUES (6, 'Статическая навигация', 'Выключена', 'стоянка, координаты зафиксированы');
INSERT INTO statusBits VALUES (7, 'Низкое напряжение питания', 'Норма', 'Пониженное');
INSERT INTO statusBits VALUES (8, 'Вход IN0', 'Логический 0', 'Логическая 1');
INSERT INTO statusBits VALUES (9, 'Вход IN1', 'Логический 0', 'Логическая 1');
INSERT INTO statusBits VALUES (10, 'Вход IN2', 'Логический 0', 'Логическая 1');
INSERT INTO statusBits VALUES (11, 'Высокое напряжение питания', 'Норма', 'Повышенное');
INSERT INTO statusBits VALUES (12, 'Вход IN3', 'Логический 0', 'Логическая 1');
INSERT INTO statusBits VALUES (13, 'Корпус', 'Закрыт', 'Вскрыт');
INSERT INTO statusBits VALUES (14, 'Акселерометр', 'Покой', 'Вибрация');
INSERT INTO statusBits VALUES (15, 'Карта памяти', 'Исправна', 'Ошибка');
INSERT INTO statusBits VALUES (16, 'Черный ящик', 'Есть место', 'Заполнен');
INSERT INTO statusBits VALUES (17, 'Выход OUT0', 'Выключен', 'Включен');
INSERT INTO statusBits VALUES (18, 'Навигационный приемник', 'Исправен', 'Ошибка');
INSERT INTO statusBits VALUES (19, 'Альтернативный сервер', 'Соединение установлено', 'Нет соединения');
INSERT INTO statusBits VALUES (20, 'Сервер конфигурации', 'Не подключен', 'Подключен');
INSERT INTO statusBits VALUES (21, 'Тревожная кнопка', 'Не нажата', 'Нажата');
INSERT INTO statusBits VALUES (22, 'Сервер обновлений', 'Не подключен', 'Подключен');
INSERT INTO statusBits VALUES (23, 'Буфер отправки', 'Норма', 'Переполнен');
INSERT INTO statusBits VALUES (24, 'GSM сеть', 'Домашняя', 'Роуминг');
INSERT INTO statusBits VALUES (25, 'CAN-LOG', 'Нет данных', 'Данные получены');
INSERT INTO statusBits VALUES (26, 'Датчики RS-485', 'Отвечают', 'Нет ответа');
INSERT INTO statusBits VALUES (27, 'Датчики 1-Wire', 'Отвечают', 'Нет ответа');
INSERT INTO statusBits VALUES (28, 'Ключ iButton', 'Не приложен', 'Приложен');
INSERT INTO statusBits VALUES (29, 'Температура терминала', 'Норма', 'Перегрев');
INSERT INTO statusBits VALUES (30, 'Дополнительный сервер', 'Соединение установлено', 'Нет соединения');
INSERT INTO statusBits VALUES (31, 'Подавление GSM', 'Не обнаружено', 'Обнаружено');

COMMIT;
