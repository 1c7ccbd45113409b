<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
    <context>
        <name>AboutForm</name>
        <message>
            <source>    О Программе</source>
            <translation>    About</translation>
        </message>
        <message>
            <source>English</source>
            <translation>English</translation>
        </message>
        <message>
            <source>Конфигуратор абонентских терминалов Орво5XX.
Версия </source>
            <translation>Orvo5XX tracker configurator.
Version </translation>
        </message>
        <message>
            <source>О Программе</source>
            <translation>About</translation>
        </message>
        <message>
            <source>Русский</source>
            <translation>Русский</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Language:</source>
            <translation>Language:</translation>
        </message>
    </context>
    <context>
        <name>AuthenticationForm</name>
        <message>
            <source>Авторизация</source>
            <translation>Authorisation</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>    Авторизация</source>
            <translation>    Authorisation</translation>
        </message>
        <message>
            <source>Введите код разработчика</source>
            <translation>Enter the developer code</translation>
        </message>
        <message>
            <source>Введите пароль</source>
            <translation>Enter the password</translation>
        </message>
    </context>
    <context>
        <name>CalibrationPassport</name>
        <message>
            <source>Время начала тарировки бака 1 (UTC):</source>
            <translation>Tank 1 calibration start (UTC):</translation>
        </message>
        <message>
            <source>Количество баков:</source>
            <translation>Number of tanks:</translation>
        </message>
        <message>
            <source>Время окончания тарировки бака 1 (UTC):</source>
            <translation>Tank 1 calibration end (UTC):</translation>
        </message>
        <message>
            <source>Объем бака 1 (паспорт):</source>
            <translation>Tank 1 volume (specified):</translation>
        </message>
        <message>
            <source>Общее время тарировки бака 1:</source>
            <translation>Tank 1 total calibration time:</translation>
        </message>
        <message>
            <source>Объем бака 1 (факт):</source>
            <translation>Tank 1 volume (actual):</translation>
        </message>
        <message>
            <source>Время начала тарировки бака 2 (UTC):</source>
            <translation>Tank 2 calibration start (UTC):</translation>
        </message>
        <message>
            <source>Объем бака 2 (паспорт):</source>
            <translation>Tank 2 volume (specified):</translation>
        </message>
        <message>
            <source>Время окончания тарировки бака 2 (UTC):</source>
            <translation>Tank 2 calibration end (UTC):</translation>
        </message>
        <message>
            <source>Объем бака 2 (факт):</source>
            <translation>Tank 2 volume (actual):</translation>
        </message>
        <message>
            <source>Общее время тарировки бака 2:</source>
            <translation>Tank 2 total calibration time:</translation>
        </message>
        <message>
            <source>Температура топлива:</source>
            <translation>Fuel temperature:</translation>
        </message>
        <message>
            <source>Серийный номер ДУТа 1: </source>
            <translation>FLS 1 serial number: </translation>
        </message>
        <message>
            <source>Серийный номер ДУТа 2: </source>
            <translation>FLS 2 serial number: </translation>
        </message>
        <message>
            <source>Абонентский терминал SN: </source>
            <translation>Tracker SN: </translation>
        </message>
        <message>
            <source>Модель ДУТа 1: </source>
            <translation>FLS 1 model: </translation>
        </message>
        <message>
            <source>Широта:</source>
            <translation>Latitude:</translation>
        </message>
        <message>
            <source>Модель ДУТа 2: </source>
            <translation>FLS 2 model: </translation>
        </message>
        <message>
            <source>Долгота:</source>
            <translation>Longitude:</translation>
        </message>
        <message>
            <source>Время начала тарировки (UTC):</source>
            <translation>Calibration start (UTC):</translation>
        </message>
        <message>
            <source>Время окончания тарировки (UTC):</source>
            <translation>Calibration end (UTC):</translation>
        </message>
        <message>
            <source>Объем баков (паспорт):</source>
            <translation>Total tank volume (specified):</translation>
        </message>
        <message>
            <source>Общее время тарировки :</source>
            <translation>Total calibration time:</translation>
        </message>
        <message>
            <source>Объем баков (факт):</source>
            <translation>Total tank volume (actual):</translation>
        </message>
        <message>
            <source>Объем бака (паспорт):</source>
            <translation>Tank volume (specified):</translation>
        </message>
        <message>
            <source>Объем бака (факт):</source>
            <translation>Tank volume (actual):</translation>
        </message>
        <message>
            <source>Абонентский терминал SN:</source>
            <translation>Tracker SN:</translation>
        </message>
        <message>
            <source>Модель ДУТа: </source>
            <translation>FLS model: </translation>
        </message>
        <message>
            <source>Серийный номер ДУТа:</source>
            <translation>FLS serial number:</translation>
        </message>
        <message>
            <source>Серийный номер ДУТа 1:</source>
            <translation>FLS 1 serial number:</translation>
        </message>
        <message>
            <source>Серийный номер ДУТа 2:</source>
            <translation>FLS 2 serial number:</translation>
        </message>
        <message>
            <source>Контрагент:</source>
            <translation>Contractor:</translation>
        </message>
        <message>
            <source>Модель:</source>
            <translation>Model:</translation>
        </message>
        <message>
            <source>Установщик 1:</source>
            <translation>Installer 1:</translation>
        </message>
        <message>
            <source>Марка:</source>
            <translation>Make:</translation>
        </message>
        <message>
            <source>Установщик 2:</source>
            <translation>Installer 2:</translation>
        </message>
        <message>
            <source>Гос. номер:</source>
            <translation>Licence plate:</translation>
        </message>
        <message>
            <source>Представитель заказчика:</source>
            <translation>Customer representative:</translation>
        </message>
        <message>
            <source>ПАСПОРТ ТАРИРОВКИ</source>
            <translation>CALIBRATION CERTIFICATE</translation>
        </message>
        <message>
            <source>г.</source>
            <translation> </translation>
        </message>
        <message>
            <source>БАК №</source>
            <translation>TANK #</translation>
        </message>
        <message>
            <source>Пролито</source>
            <translation>Filled</translation>
        </message>
        <message>
            <source>Объем пролива</source>
            <translation>Fill volume</translation>
        </message>
        <message>
            <source>Выходной сигнал ДУТ</source>
            <translation>FLS output signal</translation>
        </message>
        <message>
            <source>Время пролива (мин:сек)</source>
            <translation>Fill time (min:sec)</translation>
        </message>
        <message>
            <source>Время стабилизации (мин:сек)</source>
            <translation>Settling time (min:sec)</translation>
        </message>
        <message>
            <source>Объем пролива ДУТ1</source>
            <translation>FLS1 fill volume</translation>
        </message>
        <message>
            <source>Выходной сигнал ДУТ1</source>
            <translation>FLS1 output signal</translation>
        </message>
        <message>
            <source>Объем пролива ДУТ2</source>
            <translation>FLS2 fill volume</translation>
        </message>
        <message>
            <source>Выходной сигнал ДУТ2</source>
            <translation>FLS2 output signal</translation>
        </message>
        <message>
            <source>График тарировки</source>
            <translation>Calibration chart</translation>
        </message>
        <message>
            <source>Замечания:</source>
            <translation>Remarks:</translation>
        </message>
        <message>
            <source>Представитель подрядчика</source>
            <translation>Contractor's representative</translation>
        </message>
        <message>
            <source>Представитель заказчика</source>
            <translation>Customer's representative</translation>
        </message>
        <message>
            <source>Паспорт тарировки сформирован конфигуратором версии </source>
            <translation>Calibration certificate made by configurator version </translation>
        </message>
        <message>
            <source> от (</source>
            <translation> of (</translation>
        </message>
        <message>
            <source>паспорт не удалось сформировать</source>
            <translation>the certificate could not be made</translation>
        </message>
    </context>
    <context>
        <name>CalibrationTable</name>
        <message>
            <source>Пролито</source>
            <translation>Filled</translation>
        </message>
        <message>
            <source>Объём
пролива
ДУТа1</source>
            <translation>Fill
volume
FLS1</translation>
        </message>
        <message>
            <source>Значение
ДУТа1</source>
            <translation>Value
FLS1</translation>
        </message>
        <message>
            <source>Объём
пролива
ДУТа2</source>
            <translation>Fill
volume
FLS2</translation>
        </message>
        <message>
            <source>Значение
ДУТа2</source>
            <translation>Value
FLS2</translation>
        </message>
        <message>
            <source>Время
пролива</source>
            <translation>Fill
time</translation>
        </message>
        <message>
            <source>Время
стабилизации</source>
            <translation>Settling
time</translation>
        </message>
        <message>
            <source>Объём
пролива</source>
            <translation>Fill
volume</translation>
        </message>
    </context>
    <context>
        <name>CalibrationView</name>
        <message>
            <source>Шаг пролива</source>
            <translation>Fill step</translation>
        </message>
        <message>
            <source>Показание ДУТа</source>
            <translation>FLS reading</translation>
        </message>
    </context>
    <context>
        <name>CsvExport</name>
        <message>
            <source>ДУТ1</source>
            <translation>FLS1</translation>
        </message>
        <message>
            <source>ДУТ2</source>
            <translation>FLS2</translation>
        </message>
    </context>
    <context>
        <name>DebugForm</name>
        <message>
            <source>Режим отладки</source>
            <translation>Debug mode</translation>
        </message>
        <message>
            <source>    Режим отладки</source>
            <translation>    Debug mode</translation>
        </message>
        <message>
            <source>Источник:</source>
            <translation>Source:</translation>
        </message>
        <message>
            <source>Уровень:</source>
            <translation>Level:</translation>
        </message>
        <message>
            <source>Применить</source>
            <translation>Apply</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>DeviceInterface</name>
        <message>
            <source>Чтение конфигурации</source>
            <translation>Reading the configuration</translation>
        </message>
        <message>
            <source>Конфигуратор подключен к серверу конфигурирования,
переключиться в режим локального конфигурирования?</source>
            <translation>The configurator is connected to the configuration server,
switch to local configuration?</translation>
        </message>
        <message>
            <source>Терминал занят другой программой.
Закройте программу использующую терминал и повторите подключение.</source>
            <translation>The tracker is in use by another program.
Close the program that uses the tracker and connect again.</translation>
        </message>
        <message>
            <source>Ошибка</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Ошибка обмена данными с терминалом:
терминал отключен от ПК</source>
            <translation>Data exchange with the tracker failed:
the tracker is disconnected from the PC</translation>
        </message>
        <message>
            <source>Терминал не отвечает на команду.</source>
            <translation>The tracker does not answer the command.</translation>
        </message>
        <message>
            <source>Продолжить запись конфигурации?</source>
            <translation>Continue writing the configuration?</translation>
        </message>
        <message>
            <source>Продолжить чтение конфигурации?</source>
            <translation>Continue reading the configuration?</translation>
        </message>
        <message>
            <source>Перезагрузка</source>
            <translation>Restart</translation>
        </message>
        <message>
            <source>Ошибка перезапуска терминала</source>
            <translation>Tracker restart failed</translation>
        </message>
        <message>
            <source>Нет прав доступа к порту %1.
Установите правила udev 60-orvo5xx.rules (scripts/install-udev-rules.sh) и переподключите терминал.
Либо добавьте пользователя в группу dialout (sudo usermod -aG dialout $USER), затем войдите в систему заново.</source>
            <translation>No access to port %1.
Install the udev rules 60-orvo5xx.rules (scripts/install-udev-rules.sh) and reconnect the tracker.
Or add the user to the dialout group (sudo usermod -aG dialout $USER), then log in again.</translation>
        </message>
        <message>
            <source>Очистка памяти</source>
            <translation>Memory erase</translation>
        </message>
        <message>
            <source>Терминал не ответил на команду очистки памяти за %1 с.
Подождать ещё?</source>
            <translation>The tracker has not answered the memory erase command for %1 s.
Wait longer?</translation>
        </message>
        <message>
            <source>Команда не отправлена: недопустимые символы</source>
            <translation>Command not sent: invalid characters</translation>
        </message>
        <message>
            <source>Не удалось прочитать ответ терминала.
Попробовать ещё раз?</source>
            <translation>The tracker's answer could not be read.
Try again?</translation>
        </message>
        <message>
            <source>Запись конфигурации</source>
            <translation>Writing the configuration</translation>
        </message>
        <message>
            <source>Терминал не отвечает на команду «%1».</source>
            <translation>The tracker does not answer the command for “%1”.</translation>
        </message>
        <message>
            <source>трекер не выдал сведения о файле (ответ: %1)</source>
            <translation>the tracker did not list the file (answer: %1)</translation>
        </message>
        <message>
            <source>трекер прислал ответ не на эту команду</source>
            <translation>the tracker's answer is not one to this command</translation>
        </message>
        <message>
            <source>трекер отказал, код %1</source>
            <translation>the tracker refused, code %1</translation>
        </message>
        <message>
            <source>трекер ответил без кода результата</source>
            <translation>the tracker answered without a result code</translation>
        </message>
        <message>
            <source>трекер не подключен</source>
            <translation>no tracker is connected</translation>
        </message>
        <message>
            <source>команду удаления не удалось отправить трекеру</source>
            <translation>the removal command could not be sent to the tracker</translation>
        </message>
        <message>
            <source>вход в файловую систему не удалось отправить трекеру</source>
            <translation>the file system login could not be sent to the tracker</translation>
        </message>
        <message>
            <source>трекер отказал (ответ: %1)</source>
            <translation>the tracker refused (answer: %1)</translation>
        </message>
        <message>
            <source>Терминал запросил пароль: вход и повтор команды</source>
            <translation>Password asked: logging in again, repeating the command</translation>
        </message>
        <message>
            <source>Терминал перезапустился: вход и чтение заново</source>
            <translation>The tracker restarted: logging in and reading again</translation>
        </message>
        <message>
            <source>имя файла на трекере недопустимо на компьютере</source>
            <translation>the tracker's file name cannot be used on the computer</translation>
        </message>
        <message>
            <source>в папку на компьютере нельзя записать файл</source>
            <translation>the folder on the computer cannot be written to</translation>
        </message>
        <message>
            <source>запрос на чтение не удалось отправить трекеру</source>
            <translation>the read request could not be sent to the tracker</translation>
        </message>
        <message>
            <source>ответ трекера на часть файла не удалось разобрать</source>
            <translation>the tracker's answer to a part of the file could not be read</translation>
        </message>
        <message>
            <source>трекер ответил кодом ошибки %1</source>
            <translation>the tracker answered with error code %1</translation>
        </message>
        <message>
            <source>трекер подтвердил %1 байт, прислал %2 байт, запрошено %3 байт</source>
            <translation>the tracker acknowledged %1 bytes and sent %2 bytes; %3 bytes were asked for</translation>
        </message>
        <message>
            <source>проверку переданных частей файла не удалось отправить трекеру</source>
            <translation>the check of the parts transferred could not be sent to the tracker</translation>
        </message>
        <message>
            <source>пришёл ответ трекера, который не относится ни к одной части файла</source>
            <translation>the tracker sent an answer that belongs to no part of the file</translation>
        </message>
        <message>
            <source>трекер не показал файл после передачи</source>
            <translation>the tracker did not list the file after the transfer</translation>
        </message>
        <message>
            <source>на трекере файл размером %1 байт, а получено %2 байт</source>
            <translation>the tracker lists the file with %1 bytes, but %2 bytes were received</translation>
        </message>
        <message>
            <source>на трекере файл размером %1 байт, а передано %2 байт</source>
            <translation>the tracker lists the file with %1 bytes, but %2 bytes were sent</translation>
        </message>
        <message>
            <source>не удалось прочитать файл на компьютере: %1</source>
            <translation>the file on the computer could not be read: %1</translation>
        </message>
        <message>
            <source>файл на компьютере прочитан не полностью: %1</source>
            <translation>the file on the computer could not be read in full: %1</translation>
        </message>
        <message>
            <source>в имени %1 есть знаки, которые нельзя передать трекеру</source>
            <translation>the name %1 holds characters that cannot be sent to the tracker</translation>
        </message>
        <message>
            <source>часть файла не удалось отправить трекеру</source>
            <translation>a part of the file could not be sent to the tracker</translation>
        </message>
        <message>
            <source>трекер подтвердил %1 из %2 отправленных байт</source>
            <translation>the tracker acknowledged %1 of the %2 bytes sent</translation>
        </message>
        <message>
            <source>файл на трекере не создан: %1</source>
            <translation>the file was not created on the tracker: %1</translation>
        </message>
        <message>
            <source>прежний файл на трекере не удалён: %1</source>
            <translation>the old file on the tracker was not removed: %1</translation>
        </message>
        <message>
            <source>трекер не ответил</source>
            <translation>the tracker did not answer</translation>
        </message>
        <message>
            <source>запрос не удалось отправить трекеру</source>
            <translation>the request could not be sent to the tracker</translation>
        </message>
        <message>
            <source>связь с трекером прервана</source>
            <translation>the link to the tracker is lost</translation>
        </message>
        <message>
            <source>трекер показал файл без размера</source>
            <translation>the tracker listed the file without its size</translation>
        </message>
        <message>
            <source>Опрос состояния</source>
            <translation>Status polling</translation>
        </message>
        <message>
            <source>Терминал не отвечает на запрос состояния.</source>
            <translation>The tracker does not answer the status request.</translation>
        </message>
        <message>
            <source>Продолжить опрос состояния?</source>
            <translation>Continue polling the status?</translation>
        </message>
        <message>
            <source>Команда терминалу</source>
            <translation>Command to the tracker</translation>
        </message>
        <message>
            <source>Продолжить работу с терминалом?</source>
            <translation>Continue working with the tracker?</translation>
        </message>
        <message>
            <source>Binary answer.</source>
            <translation>Binary answer.</translation>
        </message>
        <message>
            <source>Сервер конфигурирования сообщил о новом сеансе терминала: начатое прервано, конфигурация читается заново</source>
            <translation>The configuration server announced a new session of the tracker: what was under way was cut off, the configuration is read again</translation>
        </message>
    </context>
    <context>
        <name>DeviceStateController</name>
        <message>
            <source>Чтение конфигурации</source>
            <translation>Reading the configuration</translation>
        </message>
        <message>
            <source>Эти параметры не удалось прочитать из терминала:</source>
            <translation>These settings could not be read from the tracker:</translation>
        </message>
    </context>
    <context>
        <name>EraseForm</name>
        <message>
            <source>Очистка памяти</source>
            <translation>Memory erase</translation>
        </message>
        <message>
            <source>Стереть</source>
            <translation>Erase</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>    Очистка памяти</source>
            <translation>    Memory erase</translation>
        </message>
        <message>
            <source>Настройки (EEPROM)</source>
            <translation>Settings (EEPROM)</translation>
        </message>
        <message>
            <source>Черный ящик (FLASH)</source>
            <translation>Black box (FLASH)</translation>
        </message>
        <message>
            <source>SD-карта</source>
            <translation>SD card</translation>
        </message>
        <message>
            <source>Стереть ВСЁ</source>
            <translation>Erase ALL</translation>
        </message>
    </context>
    <context>
        <name>FileDialogForm</name>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Имя не может быть пустым</source>
            <translation>The name cannot be empty</translation>
        </message>
        <message>
            <source>Имя не изменено</source>
            <translation>The name is unchanged</translation>
        </message>
        <message>
            <source>Недопустимое имя</source>
            <translation>This name is not allowed</translation>
        </message>
        <message>
            <source>Имя не может содержать символы , ; /</source>
            <translation>The name cannot contain , ; /</translation>
        </message>
        <message>
            <source>Имя не может содержать управляющие символы</source>
            <translation>The name cannot contain control characters</translation>
        </message>
    </context>
    <context>
        <name>FileManagerPage</name>
        <message>
            <source>Создать каталог</source>
            <translation>Create folder</translation>
        </message>
        <message>
            <source>Переименовать</source>
            <translation>Rename</translation>
        </message>
        <message>
            <source>Удалить</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>Обновить</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>Создать файл</source>
            <translation>Create file</translation>
        </message>
        <message>
            <source>Вырезать</source>
            <translation>Cut</translation>
        </message>
        <message>
            <source>Вставить</source>
            <translation>Paste</translation>
        </message>
        <message>
            <source>Просмотр</source>
            <translation>View</translation>
        </message>
        <message>
            <source>Ошибка ФС</source>
            <translation>File system error</translation>
        </message>
        <message>
            <source>Недопустимое имя на трекере: </source>
            <translation>Name on the tracker not allowed on the PC: </translation>
        </message>
        <message>
            <source>Новый каталог</source>
            <translation>New folder</translation>
        </message>
        <message>
            <source>Введите имя каталога</source>
            <translation>Enter the folder name</translation>
        </message>
        <message>
            <source>Новый файл</source>
            <translation>New file</translation>
        </message>
        <message>
            <source>Введите имя файла</source>
            <translation>Enter the file name</translation>
        </message>
        <message>
            <source>Переименовать </source>
            <translation>Rename </translation>
        </message>
        <message>
            <source> в:</source>
            <translation> to:</translation>
        </message>
        <message>
            <source>В каталоге уже есть </source>
            <translation>The folder already holds </translation>
        </message>
        <message>
            <source>Удаление файла</source>
            <translation>Deleting a file</translation>
        </message>
        <message>
            <source>Удалить файл </source>
            <translation>Delete the file </translation>
        </message>
        <message>
            <source>Перемещение файла</source>
            <translation>Moving a file</translation>
        </message>
        <message>
            <source>Переместить файл из</source>
            <translation>Move the file from</translation>
        </message>
        <message>
            <source> в </source>
            <translation> to </translation>
        </message>
        <message>
            <source>Нельзя записывать в рут!</source>
            <translation>Cannot write to the root folder!</translation>
        </message>
        <message>
            <source>Не удалось прочитать файл </source>
            <translation>Cannot read the file </translation>
        </message>
        <message>
            <source>Недопустимое имя файла для трекера: </source>
            <translation>File name not allowed on the tracker: </translation>
        </message>
        <message>
            <source>Запись файла</source>
            <translation>Writing the file</translation>
        </message>
        <message>
            <source>Не возможно скопировать в выбранный каталог</source>
            <translation>Cannot copy into the chosen folder</translation>
        </message>
        <message>
            <source>Чтение файла</source>
            <translation>Reading the file</translation>
        </message>
        <message>
            <source>Получить в папку %1</source>
            <translation>Get into the folder %1</translation>
        </message>
        <message>
            <source>Файл %1 существует, перезаписать?</source>
            <translation>The file %1 exists, overwrite it?</translation>
        </message>
    </context>
    <context>
        <name>FileWrite</name>
        <message>
            <source>папка не существует</source>
            <translation>the folder does not exist</translation>
        </message>
        <message>
            <source>нет прав на запись в эту папку</source>
            <translation>writing to this folder is not permitted</translation>
        </message>
        <message>
            <source>на диске недостаточно места</source>
            <translation>there is not enough space on the disk</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>1-wire температура:</source>
            <translation>1-Wire temperature:</translation>
        </message>
        <message>
            <source>Cписок:</source>
            <translation>List:</translation>
        </message>
        <message>
            <source>GPS/ГЛОНАСС</source>
            <translation>GPS/GLONASS</translation>
        </message>
        <message>
            <source>SIM-карты</source>
            <translation>SIM cards</translation>
        </message>
        <message>
            <source>Адрес сервера:</source>
            <translation>Server address:</translation>
        </message>
        <message>
            <source>Акселерометр:</source>
            <translation>Accelerometer:</translation>
        </message>
        <message>
            <source>Альтернативный сервер:</source>
            <translation>Alternative server:</translation>
        </message>
        <message>
            <source>Баки и ДУТы</source>
            <translation>Tanks and FLS</translation>
        </message>
        <message>
            <source>В движении, сек:</source>
            <translation>In motion, s:</translation>
        </message>
        <message>
            <source>Валидность координат:</source>
            <translation>Coordinate validity:</translation>
        </message>
        <message>
            <source>Виртуальный одометр:</source>
            <translation>Virtual odometer:</translation>
        </message>
        <message>
            <source>Включить</source>
            <translation>Enable</translation>
        </message>
        <message>
            <source>Внутренние датчики:</source>
            <translation>Internal sensors:</translation>
        </message>
        <message>
            <source>Время UTC:</source>
            <translation>UTC time:</translation>
        </message>
        <message>
            <source>Время перехода в статический режим, сек:</source>
            <translation>Time to static mode, s:</translation>
        </message>
        <message>
            <source>Вход IN0 (AIN0):</source>
            <translation>Input IN0 (AIN0):</translation>
        </message>
        <message>
            <source>Вход IN1 (AIN1):</source>
            <translation>Input IN1 (AIN1):</translation>
        </message>
        <message>
            <source>Вход IN2 (DIN0):</source>
            <translation>Input IN2 (DIN0):</translation>
        </message>
        <message>
            <source>Вход IN3 (DIN1):</source>
            <translation>Input IN3 (DIN1):</translation>
        </message>
        <message>
            <source>Вход для статической навигации:</source>
            <translation>Static navigation input:</translation>
        </message>
        <message>
            <source>Входы/Выходы</source>
            <translation>Inputs/Outputs</translation>
        </message>
        <message>
            <source>Входы/Выходы терминала:</source>
            <translation>Tracker inputs/outputs:</translation>
        </message>
        <message>
            <source>Выход OUT0:</source>
            <translation>Output OUT0:</translation>
        </message>
        <message>
            <source>Выход терминала:</source>
            <translation>Tracker output:</translation>
        </message>
        <message>
            <source>Голосовая связь</source>
            <translation>Voice communication</translation>
        </message>
        <message>
            <source>Группировать записи по:</source>
            <translation>Group records by:</translation>
        </message>
        <message>
            <source>ДУТ №</source>
            <translation>FLS #</translation>
        </message>
        <message>
            <source>ДУТы</source>
            <translation>FLS</translation>
        </message>
        <message>
            <source>Дата UTC:</source>
            <translation>UTC date:</translation>
        </message>
        <message>
            <source>Датчик 0:</source>
            <translation>Sensor 0:</translation>
        </message>
        <message>
            <source>Датчик 1:</source>
            <translation>Sensor 1:</translation>
        </message>
        <message>
            <source>Датчик 2:</source>
            <translation>Sensor 2:</translation>
        </message>
        <message>
            <source>Датчик 3:</source>
            <translation>Sensor 3:</translation>
        </message>
        <message>
            <source>Датчик 4:</source>
            <translation>Sensor 4:</translation>
        </message>
        <message>
            <source>Датчик 5:</source>
            <translation>Sensor 5:</translation>
        </message>
        <message>
            <source>Датчик 6:</source>
            <translation>Sensor 6:</translation>
        </message>
        <message>
            <source>Датчики уровня топлива:</source>
            <translation>Fuel level sensors:</translation>
        </message>
        <message>
            <source>Долгота:</source>
            <translation>Longitude:</translation>
        </message>
        <message>
            <source>Дополнительные параметры:</source>
            <translation>Additional parameters:</translation>
        </message>
        <message>
            <source>Дополнительный сервер:</source>
            <translation>Additional server:</translation>
        </message>
        <message>
            <source>Достоверность:</source>
            <translation>Validity:</translation>
        </message>
        <message>
            <source>Записать конфигурацию в терминал</source>
            <translation>Write configuration to tracker</translation>
        </message>
        <message>
            <source>ИНФОРМАЦИЯ</source>
            <translation>INFORMATION</translation>
        </message>
        <message>
            <source>Изменение скорости, км/ч:</source>
            <translation>Speed change, km/h:</translation>
        </message>
        <message>
            <source>Имя:</source>
            <translation>Name:</translation>
        </message>
        <message>
            <source>Интерфейсы</source>
            <translation>Interfaces</translation>
        </message>
        <message>
            <source>Использовать PIN код:</source>
            <translation>Use PIN code:</translation>
        </message>
        <message>
            <source>Источник:</source>
            <translation>Source:</translation>
        </message>
        <message>
            <source>Калькулятор статуса</source>
            <translation>Status calculator</translation>
        </message>
        <message>
            <source>Качество прорисовки маршрута:</source>
            <translation>Track drawing quality:</translation>
        </message>
        <message>
            <source>Ключ</source>
            <translation>Key</translation>
        </message>
        <message>
            <source>Консоль</source>
            <translation>Console</translation>
        </message>
        <message>
            <source>Конфигуратор</source>
            <translation>Configurator</translation>
        </message>
        <message>
            <source>Курс:</source>
            <translation>Course:</translation>
        </message>
        <message>
            <source>Логин:</source>
            <translation>Login:</translation>
        </message>
        <message>
            <source>Логическая 1</source>
            <translation>Logical 1</translation>
        </message>
        <message>
            <source>Логический 0</source>
            <translation>Logical 0</translation>
        </message>
        <message>
            <source>Логический уровень входа:</source>
            <translation>Input logic level:</translation>
        </message>
        <message>
            <source>Макс. HDOP при мин. спутников:</source>
            <translation>Max. HDOP at min. satellites:</translation>
        </message>
        <message>
            <source>Максимальный HDOP:</source>
            <translation>Maximum HDOP:</translation>
        </message>
        <message>
            <source>Максимальный размер пакета:</source>
            <translation>Maximum packet size:</translation>
        </message>
        <message>
            <source>Метка</source>
            <translation>Tag</translation>
        </message>
        <message>
            <source>Минимальная скрость, км/ч:</source>
            <translation>Minimum speed, km/h:</translation>
        </message>
        <message>
            <source>Минимальное кол-во спутников:</source>
            <translation>Minimum satellites:</translation>
        </message>
        <message>
            <source>На стоянке, сек:</source>
            <translation>Parked, s:</translation>
        </message>
        <message>
            <source>Навигация</source>
            <translation>Navigation</translation>
        </message>
        <message>
            <source>Напряжение аккумулятора:</source>
            <translation>Battery voltage:</translation>
        </message>
        <message>
            <source>Напряжение питания:</source>
            <translation>Supply voltage:</translation>
        </message>
        <message>
            <source>Настройка адресов ДУТ RS-485:</source>
            <translation>RS-485 FLS addresses:</translation>
        </message>
        <message>
            <source>Настройка адресов термодатчиков 1-Wire:</source>
            <translation>1-Wire temperature sensor addresses:</translation>
        </message>
        <message>
            <source>Настройка входов:</source>
            <translation>Input settings:</translation>
        </message>
        <message>
            <source>Нет доступных обновлений</source>
            <translation>No updates available</translation>
        </message>
        <message>
            <source>О Программе</source>
            <translation>About</translation>
        </message>
        <message>
            <source>Обе SIM карты без приоритета</source>
            <translation>Both SIM cards without priority</translation>
        </message>
        <message>
            <source>Общая информация</source>
            <translation>General information</translation>
        </message>
        <message>
            <source>Обязательная отправка каждые, сек:</source>
            <translation>Mandatory sending every, s:</translation>
        </message>
        <message>
            <source>Одометр:</source>
            <translation>Odometer:</translation>
        </message>
        <message>
            <source>Основной сервер:</source>
            <translation>Main server:</translation>
        </message>
        <message>
            <source>Открыть файл конфигурации</source>
            <translation>Open configuration file</translation>
        </message>
        <message>
            <source>Очистка памяти терминала</source>
            <translation>Clear tracker memory</translation>
        </message>
        <message>
            <source>Пакет:</source>
            <translation>Packet:</translation>
        </message>
        <message>
            <source>Пароль:</source>
            <translation>Password:</translation>
        </message>
        <message>
            <source>Первая SIM карта выключена</source>
            <translation>First SIM card off</translation>
        </message>
        <message>
            <source>Перезагрузить терминал</source>
            <translation>Restart tracker</translation>
        </message>
        <message>
            <source>Переподключить терминал</source>
            <translation>Reconnect tracker</translation>
        </message>
        <message>
            <source>Переход на сайт разработчика</source>
            <translation>Go to the developer's website</translation>
        </message>
        <message>
            <source>Питание:</source>
            <translation>Power:</translation>
        </message>
        <message>
            <source>Порог срабатывания:</source>
            <translation>Threshold:</translation>
        </message>
        <message>
            <source>Порт:</source>
            <translation>Port:</translation>
        </message>
        <message>
            <source>Порядок выгрузки:</source>
            <translation>Export order:</translation>
        </message>
        <message>
            <source>Приоритет нулевой SIM карты</source>
            <translation>SIM card 0 priority</translation>
        </message>
        <message>
            <source>Приоритет первой SIM карты</source>
            <translation>SIM card 1 priority</translation>
        </message>
        <message>
            <source>Проверить наличие обновлений</source>
            <translation>Check for updates</translation>
        </message>
        <message>
            <source>Прозрачный режим:</source>
            <translation>Transparent mode:</translation>
        </message>
        <message>
            <source>Протокол:</source>
            <translation>Protocol:</translation>
        </message>
        <message>
            <source>Профили:</source>
            <translation>Profiles:</translation>
        </message>
        <message>
            <source>Прочитать конфигурацию из терминала</source>
            <translation>Read configuration from tracker</translation>
        </message>
        <message>
            <source>Разрешить роуминг на SIM карте:</source>
            <translation>Allow roaming on SIM card:</translation>
        </message>
        <message>
            <source>Расстояние, м:</source>
            <translation>Distance, m:</translation>
        </message>
        <message>
            <source>Режим on-line:</source>
            <translation>On-line mode:</translation>
        </message>
        <message>
            <source>Режим входа IN0 (AIN0):</source>
            <translation>Input mode IN0 (AIN0):</translation>
        </message>
        <message>
            <source>Режим входа IN1 (AIN1):</source>
            <translation>Input mode IN1 (AIN1):</translation>
        </message>
        <message>
            <source>Режим входа IN2 (DIN0):</source>
            <translation>Input mode IN2 (DIN0):</translation>
        </message>
        <message>
            <source>Режим входа IN3 (DIN1):</source>
            <translation>Input mode IN3 (DIN1):</translation>
        </message>
        <message>
            <source>Режим работы SIM карт:</source>
            <translation>SIM card mode:</translation>
        </message>
        <message>
            <source>Режим:</source>
            <translation>Mode:</translation>
        </message>
        <message>
            <source>Сервера</source>
            <translation>Servers</translation>
        </message>
        <message>
            <source>Сигнал</source>
            <translation>Signal</translation>
        </message>
        <message>
            <source>Сигнал GSM:</source>
            <translation>GSM signal:</translation>
        </message>
        <message>
            <source>Система</source>
            <translation>System</translation>
        </message>
        <message>
            <source>Скорость:</source>
            <translation>Speed:</translation>
        </message>
        <message>
            <source>Состояние</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>Сохранить файл конфигурации</source>
            <translation>Save configuration file</translation>
        </message>
        <message>
            <source>Список:</source>
            <translation>List:</translation>
        </message>
        <message>
            <source>Справка</source>
            <translation>Help</translation>
        </message>
        <message>
            <source>Спутники:</source>
            <translation>Satellites:</translation>
        </message>
        <message>
            <source>Статическая навигация:</source>
            <translation>Static navigation:</translation>
        </message>
        <message>
            <source>Статус:</source>
            <translation>Status:</translation>
        </message>
        <message>
            <source>Считыватели RFID:</source>
            <translation>RFID readers:</translation>
        </message>
        <message>
            <source>Считыватель RFID</source>
            <translation>RFID reader</translation>
        </message>
        <message>
            <source>Тарировка</source>
            <translation>Calibration</translation>
        </message>
        <message>
            <source>Тарировка баков</source>
            <translation>Tank calibration</translation>
        </message>
        <message>
            <source>Телефоны</source>
            <translation>Phones</translation>
        </message>
        <message>
            <source>Температура</source>
            <translation>Temperature</translation>
        </message>
        <message>
            <source>Температура:</source>
            <translation>Temperature:</translation>
        </message>
        <message>
            <source>Угол в градусах:</source>
            <translation>Angle, degrees:</translation>
        </message>
        <message>
            <source>Удаленное конфигурирование</source>
            <translation>Remote configuration</translation>
        </message>
        <message>
            <source>Уровень</source>
            <translation>Level</translation>
        </message>
        <message>
            <source>Уровень сигнала RSSI:</source>
            <translation>RSSI signal level:</translation>
        </message>
        <message>
            <source>Установка периода записи в память:</source>
            <translation>Memory logging period:</translation>
        </message>
        <message>
            <source>Файлы</source>
            <translation>Files</translation>
        </message>
        <message>
            <source>Фиксация координат по акселерометру:</source>
            <translation>Fix coordinates by accelerometer:</translation>
        </message>
        <message>
            <source>Фиксация координат по входу:</source>
            <translation>Fix coordinates by input:</translation>
        </message>
        <message>
            <source>Формирование отчета</source>
            <translation>Report</translation>
        </message>
        <message>
            <source>Широта:</source>
            <translation>Latitude:</translation>
        </message>
        <message>
            <source>лог. 0</source>
            <translation>log. 0</translation>
        </message>
        <message>
            <source>лог. 1</source>
            <translation>log. 1</translation>
        </message>
        <message>
            <source>1-wire:</source>
            <translation>1-wire:</translation>
        </message>
        <message>
            <source>iButton:</source>
            <translation>iButton:</translation>
        </message>
        <message>
            <source>0</source>
            <translation>0</translation>
        </message>
        <message>
            <source>1</source>
            <translation>1</translation>
        </message>
        <message>
            <source>2</source>
            <translation>2</translation>
        </message>
        <message>
            <source>3</source>
            <translation>3</translation>
        </message>
        <message>
            <source>4</source>
            <translation>4</translation>
        </message>
        <message>
            <source>5</source>
            <translation>5</translation>
        </message>
        <message>
            <source>6</source>
            <translation>6</translation>
        </message>
        <message>
            <source>7</source>
            <translation>7</translation>
        </message>
        <message>
            <source>RFID №</source>
            <translation>RFID #</translation>
        </message>
        <message>
            <source>IN0 (AIN0)</source>
            <translation>IN0 (AIN0)</translation>
        </message>
        <message>
            <source>IN1 (AIN1)</source>
            <translation>IN1 (AIN1)</translation>
        </message>
        <message>
            <source>IN2 (DIN0)</source>
            <translation>IN2 (DIN0)</translation>
        </message>
        <message>
            <source>IN3 (DIN1)</source>
            <translation>IN3 (DIN1)</translation>
        </message>
        <message>
            <source>SIM 0:</source>
            <translation>SIM 0:</translation>
        </message>
        <message>
            <source>APN:</source>
            <translation>APN:</translation>
        </message>
        <message>
            <source>SIM 1:</source>
            <translation>SIM 1:</translation>
        </message>
        <message>
            <source>1-wire iButton:</source>
            <translation>1-wire iButton:</translation>
        </message>
        <message>
            <source>RS-485:</source>
            <translation>RS-485:</translation>
        </message>
        <message>
            <source>RS-232:</source>
            <translation>RS-232:</translation>
        </message>
        <message>
            <source>IMEI: </source>
            <translation>IMEI: </translation>
        </message>
        <message>
            <source>S/N:</source>
            <translation>S/N:</translation>
        </message>
        <message>
            <source>FW: </source>
            <translation>FW: </translation>
        </message>
        <message>
            <source>1-Wire</source>
            <translation>1-Wire</translation>
        </message>
        <message>
            <source>CAN-LOG</source>
            <translation>CAN-LOG</translation>
        </message>
        <message>
            <source>CAN</source>
            <translation>CAN</translation>
        </message>
        <message>
            <source>TextLabel</source>
            <translation>TextLabel</translation>
        </message>
        <message>
            <source>&lt; Получить</source>
            <translation>&lt; Get</translation>
        </message>
        <message>
            <source>Ёмкость АКБ, mA:</source>
            <translation>Battery, mAh:</translation>
        </message>
        <message>
            <source>Автоподъем трубки после:</source>
            <translation>Auto answer after:</translation>
        </message>
        <message>
            <source>Автопродолжение тарировки:</source>
            <translation>Calibration auto-continuation:</translation>
        </message>
        <message>
            <source>Автопродолжение через, мин:</source>
            <translation>Auto-continue after, min:</translation>
        </message>
        <message>
            <source>Атрибуты</source>
            <translation>Attributes</translation>
        </message>
        <message>
            <source>БАК 1    Объем бака, л:</source>
            <translation>TANK 1    Tank volume, l:</translation>
        </message>
        <message>
            <source>БАК 2    Объем бака, л:</source>
            <translation>TANK 2    Tank volume, l:</translation>
        </message>
        <message>
            <source>Бак 1</source>
            <translation>Tank 1</translation>
        </message>
        <message>
            <source>Бак 2</source>
            <translation>Tank 2</translation>
        </message>
        <message>
            <source>Бак с медленным перетеканием:</source>
            <translation>Tank with slow overflow:</translation>
        </message>
        <message>
            <source>Баки ТС:</source>
            <translation>Vehicle tanks:</translation>
        </message>
        <message>
            <source>Быстрый заряд АКБ:</source>
            <translation>Fast battery charge:</translation>
        </message>
        <message>
            <source>Включить:</source>
            <translation>Enable:</translation>
        </message>
        <message>
            <source>Влажность зерна, %</source>
            <translation>Grain moisture, %</translation>
        </message>
        <message>
            <source>Время до перехода в режим бездействия от АКБ, сек:</source>
            <translation>Time to idle mode on battery, s:</translation>
        </message>
        <message>
            <source>Время до перехода в режим бездействия, сек:</source>
            <translation>Time to idle mode, s:</translation>
        </message>
        <message>
            <source>Время до перехода в режим ожидания, сек:</source>
            <translation>Time to standby mode, s:</translation>
        </message>
        <message>
            <source>Время жатки, ч</source>
            <translation>Header time, h</translation>
        </message>
        <message>
            <source>Время работы от АКБ, сек:</source>
            <translation>Battery operation time, s:</translation>
        </message>
        <message>
            <source>Выгрузить в CSV (для 1С)</source>
            <translation>Export to CSV (for 1C)</translation>
        </message>
        <message>
            <source>Выгрузить паспорт (PDF)</source>
            <translation>Export certificate (PDF)</translation>
        </message>
        <message>
            <source>Гос. номер*:</source>
            <translation>Licence plate*:</translation>
        </message>
        <message>
            <source>Громкость динамика, %:</source>
            <translation>Speaker volume, %:</translation>
        </message>
        <message>
            <source>Громкость звонка, %:</source>
            <translation>Ring volume, %:</translation>
        </message>
        <message>
            <source>ДУТ 1:</source>
            <translation>FLS 1:</translation>
        </message>
        <message>
            <source>ДУТ 2:</source>
            <translation>FLS 2:</translation>
        </message>
        <message>
            <source>Далее</source>
            <translation>Next</translation>
        </message>
        <message>
            <source>Для продолжения необходимо заполнить все активные поля </source>
            <translation>To continue, fill in all active fields </translation>
        </message>
        <message>
            <source>Для продолжения необходимо заполнить все обязательные поля отмеченные *</source>
            <translation>To continue, fill in all required fields marked with *</translation>
        </message>
        <message>
            <source>Добавить</source>
            <translation>Add</translation>
        </message>
        <message>
            <source>Должность*:</source>
            <translation>Position*:</translation>
        </message>
        <message>
            <source>Завершить тарировку</source>
            <translation>Finish calibration</translation>
        </message>
        <message>
            <source>Закрыть мастер</source>
            <translation>Close wizard</translation>
        </message>
        <message>
            <source>Значение</source>
            <translation>Value</translation>
        </message>
        <message>
            <source>Изменить</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>Изменить пароль</source>
            <translation>Change password</translation>
        </message>
        <message>
            <source>Имя</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>Имя терминала:</source>
            <translation>Tracker name:</translation>
        </message>
        <message>
            <source>Индикация терминала</source>
            <translation>Tracker indication</translation>
        </message>
        <message>
            <source>Источник данных:</source>
            <translation>Data source:</translation>
        </message>
        <message>
            <source>КОНСОЛЬ:</source>
            <translation>CONSOLE:</translation>
        </message>
        <message>
            <source>Кол-во проливов бака 1, шт:</source>
            <translation>Tank 1 fills, pcs:</translation>
        </message>
        <message>
            <source>Кол-во проливов бака 2, шт:</source>
            <translation>Tank 2 fills, pcs:</translation>
        </message>
        <message>
            <source>Количество собранного урожая, т</source>
            <translation>Harvested crop, t</translation>
        </message>
        <message>
            <source>Контрагент*:</source>
            <translation>Contractor*:</translation>
        </message>
        <message>
            <source>Контроллеры аварий</source>
            <translation>Warning indicators</translation>
        </message>
        <message>
            <source>Макс. значение ДУТ:</source>
            <translation>Max. FLS value:</translation>
        </message>
        <message>
            <source>Марка ТС*:</source>
            <translation>Vehicle make*:</translation>
        </message>
        <message>
            <source>Мелодия звонка:</source>
            <translation>Ring tone:</translation>
        </message>
        <message>
            <source>Место хранения:</source>
            <translation>Storage location:</translation>
        </message>
        <message>
            <source>Модель ТС*:</source>
            <translation>Vehicle model*:</translation>
        </message>
        <message>
            <source>Модель:</source>
            <translation>Model:</translation>
        </message>
        <message>
            <source>Нагрузка на двигатель, %</source>
            <translation>Engine load, %</translation>
        </message>
        <message>
            <source>Нагрузка на ось 1, кг</source>
            <translation>Axle 1 load, kg</translation>
        </message>
        <message>
            <source>Нагрузка на ось 2, кг</source>
            <translation>Axle 2 load, kg</translation>
        </message>
        <message>
            <source>Нагрузка на ось 3, кг</source>
            <translation>Axle 3 load, kg</translation>
        </message>
        <message>
            <source>Нагрузка на ось 4, кг</source>
            <translation>Axle 4 load, kg</translation>
        </message>
        <message>
            <source>Нагрузка на ось 5, кг</source>
            <translation>Axle 5 load, kg</translation>
        </message>
        <message>
            <source>Назад</source>
            <translation>Back</translation>
        </message>
        <message>
            <source>Настройка адресов считывателей RFID:</source>
            <translation>RFID reader addresses:</translation>
        </message>
        <message>
            <source>Настройка тарировочной таблицы:</source>
            <translation>Calibration table settings:</translation>
        </message>
        <message>
            <source>Начать тарировку</source>
            <translation>Start calibration</translation>
        </message>
        <message>
            <source>Независимые</source>
            <translation>Independent</translation>
        </message>
        <message>
            <source>Новый пароль:</source>
            <translation>New password:</translation>
        </message>
        <message>
            <source>ОТЧЕТ О ТАРИРОВКЕ</source>
            <translation>CALIBRATION REPORT</translation>
        </message>
        <message>
            <source>Обороты двигателя, об/мин</source>
            <translation>Engine speed, rpm</translation>
        </message>
        <message>
            <source>Общая информация:</source>
            <translation>General information:</translation>
        </message>
        <message>
            <source>Объем пролива бака 1, л:</source>
            <translation>Tank 1 fill volume, l:</translation>
        </message>
        <message>
            <source>Объем пролива бака 2, л:</source>
            <translation>Tank 2 fill volume, l:</translation>
        </message>
        <message>
            <source>Опрашивать CAN-LOG:</source>
            <translation>Poll CAN-LOG:</translation>
        </message>
        <message>
            <source>Открыть после сохранения</source>
            <translation>Open after saving</translation>
        </message>
        <message>
            <source>Отправить</source>
            <translation>Send</translation>
        </message>
        <message>
            <source>Отправить &gt;</source>
            <translation>Send &gt;</translation>
        </message>
        <message>
            <source>Охранная система</source>
            <translation>Security system</translation>
        </message>
        <message>
            <source>Параметр</source>
            <translation>Parameter</translation>
        </message>
        <message>
            <source>Параметры вызова:</source>
            <translation>Call settings:</translation>
        </message>
        <message>
            <source>Параметры тангенты:</source>
            <translation>Push-to-talk settings:</translation>
        </message>
        <message>
            <source>Передавать на сервер</source>
            <translation>Send to server</translation>
        </message>
        <message>
            <source>Поздравляем! Процедура тарировки успешно завершена.</source>
            <translation>Congratulations! The calibration has been completed successfully.</translation>
        </message>
        <message>
            <source>Полное время работы двигателя, ч </source>
            <translation>Total engine hours, h </translation>
        </message>
        <message>
            <source>Полный пробег ТС, км</source>
            <translation>Total vehicle mileage, km</translation>
        </message>
        <message>
            <source>Полный расход топлива, л</source>
            <translation>Total fuel consumption, l</translation>
        </message>
        <message>
            <source>Постоянное соединение:</source>
            <translation>Permanent connection:</translation>
        </message>
        <message>
            <source>Представитель заказчика*:</source>
            <translation>Customer representative*:</translation>
        </message>
        <message>
            <source>Прервать операцию</source>
            <translation>Abort operation</translation>
        </message>
        <message>
            <source>Принимать с любых номеров</source>
            <translation>Accept calls from any number</translation>
        </message>
        <message>
            <source>Продолжить тарировку</source>
            <translation>Continue calibration</translation>
        </message>
        <message>
            <source>Размер</source>
            <translation>Size</translation>
        </message>
        <message>
            <source>Разрешить исходящие вызовы</source>
            <translation>Allow outgoing calls</translation>
        </message>
        <message>
            <source>Расшифровать состояние техники</source>
            <translation>Decode vehicle state</translation>
        </message>
        <message>
            <source>Режим отладки</source>
            <translation>Debug mode</translation>
        </message>
        <message>
            <source>Сбросить тарировку</source>
            <translation>Reset calibration</translation>
        </message>
        <message>
            <source>Серийный номер:</source>
            <translation>Serial number:</translation>
        </message>
        <message>
            <source>Сообщающиеся</source>
            <translation>Communicating</translation>
        </message>
        <message>
            <source>Состояние сельхозтехники</source>
            <translation>Agricultural machinery state</translation>
        </message>
        <message>
            <source>Список телефонов для оповещения:</source>
            <translation>Alert phone numbers:</translation>
        </message>
        <message>
            <source>Список телефонов для управления:</source>
            <translation>Control phone numbers:</translation>
        </message>
        <message>
            <source>ТАРИРОВКА</source>
            <translation>CALIBRATION</translation>
        </message>
        <message>
            <source>Телефоны для исходящего вызова:</source>
            <translation>Numbers for outgoing calls:</translation>
        </message>
        <message>
            <source>Телефоны для приёма вызова:</source>
            <translation>Numbers for incoming calls:</translation>
        </message>
        <message>
            <source>Температура двигателя</source>
            <translation>Engine temperature</translation>
        </message>
        <message>
            <source>Тест</source>
            <translation>Test</translation>
        </message>
        <message>
            <source>Тип алгоритма расчета тарировки:</source>
            <translation>Calibration algorithm:</translation>
        </message>
        <message>
            <source>Тип баков:</source>
            <translation>Tank type:</translation>
        </message>
        <message>
            <source>Убранная площадь, га</source>
            <translation>Harvested area, ha</translation>
        </message>
        <message>
            <source>Удаленное конфигурирование:</source>
            <translation>Remote configuration:</translation>
        </message>
        <message>
            <source>Удалить</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>Управление питанием:</source>
            <translation>Power management:</translation>
        </message>
        <message>
            <source>Уровень жидкости AdBLUE, л</source>
            <translation>AdBlue level, l</translation>
        </message>
        <message>
            <source>Уровень топлива в баке, % или л</source>
            <translation>Fuel level in tank, % or l</translation>
        </message>
        <message>
            <source>Усиление микрофона, dB:</source>
            <translation>Microphone gain, dB:</translation>
        </message>
        <message>
            <source>Установщик 1*:</source>
            <translation>Installer 1*:</translation>
        </message>
        <message>
            <source>Установщик 2:</source>
            <translation>Installer 2:</translation>
        </message>
        <message>
            <source>Черный ящик:</source>
            <translation>Black box:</translation>
        </message>
        <message>
            <source>1023</source>
            <translation>1023</translation>
        </message>
        <message>
            <source>4095</source>
            <translation>4095</translation>
        </message>
        <message>
            <source>"Среднее"</source>
            <translation>“Average”</translation>
        </message>
        <message>
            <source>"Сумма"</source>
            <translation>“Sum”</translation>
        </message>
        <message>
            <source>CAN-LOG:</source>
            <translation>CAN-LOG:</translation>
        </message>
        <message>
            <source>RFID 0:</source>
            <translation>RFID 0:</translation>
        </message>
        <message>
            <source>RFID 1:</source>
            <translation>RFID 1:</translation>
        </message>
        <message>
            <source>RFID 2:</source>
            <translation>RFID 2:</translation>
        </message>
        <message>
            <source>RFID 3:</source>
            <translation>RFID 3:</translation>
        </message>
        <message>
            <source>Координаты: </source>
            <translation>Coordinates: </translation>
        </message>
        <message>
            <source>Напряжение питания: </source>
            <translation>Supply voltage: </translation>
        </message>
        <message>
            <source>Не задано</source>
            <translation>Not set</translation>
        </message>
        <message>
            <source>Ожидание подключения терминала</source>
            <translation>Waiting for the tracker to connect</translation>
        </message>
        <message>
            <source>Отсутствует файл справки.</source>
            <translation>The help file is missing.</translation>
        </message>
        <message>
            <source>Орво</source>
            <translation>Orvo</translation>
        </message>
        <message>
            <source>Предупреждение</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>Версия прошивки терминала не поддерживается конфигуратором</source>
            <translation>The tracker firmware version is not supported by the configurator</translation>
        </message>
        <message>
            <source>Запись конфигурации</source>
            <translation>Writing the configuration</translation>
        </message>
        <message>
            <source>Отсутствуют изменения для записи в терминал</source>
            <translation>There are no changes to write to the tracker</translation>
        </message>
        <message>
            <source>Изменения содержат недопустимые символы: </source>
            <translation>The changes contain characters that are not allowed: </translation>
        </message>
        <message>
            <source>Записать конфигурацию в трекер?</source>
            <translation>Write the configuration to the tracker?</translation>
        </message>
        <message>
            <source>Открыть конфигурационный файл</source>
            <translation>Open configuration file</translation>
        </message>
        <message>
            <source>Ошибка открытия файла</source>
            <translation>Error opening the file</translation>
        </message>
        <message>
            <source>Файл не является файлом конфигурации или поврежден</source>
            <translation>The file is not a configuration file or is damaged</translation>
        </message>
        <message>
            <source>Сохранить конфигурацию</source>
            <translation>Save configuration</translation>
        </message>
        <message>
            <source>Ошибка</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Терминал подключен</source>
            <translation>Tracker connected</translation>
        </message>
        <message>
            <source>Удаленное считывание конфигурации</source>
            <translation>Reading the configuration remotely</translation>
        </message>
        <message>
            <source>Считывание конфигурации</source>
            <translation>Reading the configuration</translation>
        </message>
        <message>
            <source>Удаленная запись конфигурации</source>
            <translation>Writing the configuration remotely</translation>
        </message>
        <message>
            <source>Ошибка авторизации</source>
            <translation>Authorisation error</translation>
        </message>
        <message>
            <source>Чтение файла</source>
            <translation>Reading the file</translation>
        </message>
        <message>
            <source>Обновление прошивки</source>
            <translation>Firmware update</translation>
        </message>
        <message>
            <source>Запись файла</source>
            <translation>Writing the file</translation>
        </message>
        <message>
            <source>Ошибка обновления прошивки. Перезагрузите терминал и повторите обновление.</source>
            <translation>Firmware update failed. Restart the tracker and update again.</translation>
        </message>
        <message>
            <source>Загрузка обновления</source>
            <translation>Downloading the update</translation>
        </message>
        <message>
            <source>Терминал подключен удаленно</source>
            <translation>Tracker connected remotely</translation>
        </message>
        <message>
            <source>Терминал не отвечает</source>
            <translation>The tracker does not answer</translation>
        </message>
        <message>
            <source>Ошибка чтения конфигурации</source>
            <translation>Configuration read error</translation>
        </message>
        <message>
            <source>Ошибка записи конфигурации</source>
            <translation>Configuration write error</translation>
        </message>
        <message>
            <source>Имеются не записанные в терминал изменения.
При повторном чтении конфигурации они будут потеряны. Продолжить?</source>
            <translation>There are changes not written to the tracker.
They will be lost when the configuration is read again. Continue?</translation>
        </message>
        <message>
            <source>Имеются не записанные в терминал изменения.
Записать изменения в терминал?</source>
            <translation>There are changes not written to the tracker.
Write the changes to the tracker?</translation>
        </message>
        <message>
            <source>Сохранить лог</source>
            <translation>Save log</translation>
        </message>
        <message>
            <source>Ошибка сохранения файла</source>
            <translation>Error saving the file</translation>
        </message>
        <message>
            <source>Сохранить бинарный лог</source>
            <translation>Save binary log</translation>
        </message>
        <message>
            <source>Ошибка создания файла</source>
            <translation>Error creating the file</translation>
        </message>
        <message>
            <source> в USB</source>
            <translation> to USB</translation>
        </message>
        <message>
            <source>Режим преобразователя интерыейсов
недоступен в режиме удаленного конфигурированя.</source>
            <translation>Interface converter mode
is not available during remote configuration.</translation>
        </message>
        <message>
            <source>После переключения в режим преобразователя интерфейса,
функционал конфигуратора станет недоступным до перезагрузки
терминала или переподключения USB кабеля.
Переключить терминал в режим преобразователя интерфейса </source>
            <translation>After switching to interface converter mode,
the configurator cannot be used until the tracker
is restarted or the USB cable is reconnected.
Switch the tracker to interface converter mode </translation>
        </message>
        <message>
            <source> в USB?</source>
            <translation> to USB?</translation>
        </message>
        <message>
            <source>Оставить открытым порт терминала для работы через консоль конфигуратора?</source>
            <translation>Keep the tracker port open for work in the configurator console?</translation>
        </message>
        <message>
            <source>Неверный пароль</source>
            <translation>Wrong password</translation>
        </message>
        <message>
            <source>Установка пароля</source>
            <translation>Setting the password</translation>
        </message>
        <message>
            <source>Пароль не может быть пустым!</source>
            <translation>The password cannot be empty!</translation>
        </message>
        <message>
            <source>Включено удаленное конфигурирование, установка пароля по умолчанию не возможна!</source>
            <translation>Remote configuration is on, the default password cannot be set!</translation>
        </message>
        <message>
            <source>Изменение пароля</source>
            <translation>Changing the password</translation>
        </message>
        <message>
            <source>Изменить пароль терминала на </source>
            <translation>Change the tracker password to </translation>
        </message>
        <message>
            <source>Отключить PIN на SIM0?</source>
            <translation>Disable the PIN on SIM0?</translation>
        </message>
        <message>
            <source>Отключить PIN на SIM1?</source>
            <translation>Disable the PIN on SIM1?</translation>
        </message>
        <message>
            <source>Отключение PIN</source>
            <translation>Disabling the PIN</translation>
        </message>
        <message>
            <source>Для включения удаленного конфигурирования необходимо
установить пароль отличный от пароля по умолчанию!</source>
            <translation>To enable remote configuration, set
a password other than the default one!</translation>
        </message>
        <message>
            <source>Отключить удаленное конфигурирование?</source>
            <translation>Disable remote configuration?</translation>
        </message>
        <message>
            <source>Включен режим вывода отладочной информации.
В этом режиме функции конфигуратора не доступны.
Выключить режим отладки?</source>
            <translation>Debug output mode is on.
The configurator functions are not available in this mode.
Turn debug mode off?</translation>
        </message>
        <message>
            <source>Невозможно запустить конфигуратор, нарушена целосность файлов программы. Выполните переустановку конфигуратора.</source>
            <translation>The configurator cannot start: program files are damaged. Please reinstall the configurator.</translation>
        </message>
        <message>
            <source>Сохранить в файл</source>
            <translation>Save to file</translation>
        </message>
        <message>
            <source>Писать лог в файл</source>
            <translation>Write log to file</translation>
        </message>
        <message>
            <source>Очистить лог</source>
            <translation>Clear log</translation>
        </message>
        <message>
            <source>Включен</source>
            <translation>On</translation>
        </message>
        <message>
            <source>Выключен</source>
            <translation>Off</translation>
        </message>
        <message>
            <source>не определён</source>
            <translation>unknown</translation>
        </message>
        <message>
            <source>Для определения IMEI необходимо вставить SIM карту в терминал
и подать на него питание.</source>
            <translation>To determine the IMEI, insert a SIM card into the tracker
and power it on.</translation>
        </message>
        <message>
            <source>Ошибка ввода</source>
            <translation>Input error</translation>
        </message>
        <message>
            <source>Вначале необходимо задать настройки альтернотивного сервера!</source>
            <translation>Set up the alternative server first!</translation>
        </message>
        <message>
            <source>В противном случае настройки дополнительного сервера записаны не будут!</source>
            <translation>Otherwise the additional server settings will not be written!</translation>
        </message>
        <message>
            <source>Задание одинаковых серверов ни к чему хорошему не приведет!</source>
            <translation>Setting the same server twice will do no good!</translation>
        </message>
        <message>
            <source>Необходимо задать настройки основного сервера, иначе настройки остальных записаны не будут!</source>
            <translation>Set up the main server, otherwise the other servers' settings will not be written!</translation>
        </message>
        <message>
            <source>LLS</source>
            <translation>LLS</translation>
        </message>
        <message>
            <source> (адр: </source>
            <translation> (addr: </translation>
        </message>
        <message>
            <source>Ошибка добавления номера</source>
            <translation>Error adding the number</translation>
        </message>
        <message>
            <source>Максимум 5 номеров.</source>
            <translation>No more than 5 numbers.</translation>
        </message>
        <message>
            <source>Удалить номер </source>
            <translation>Delete the number </translation>
        </message>
        <message>
            <source> из списка?</source>
            <translation> from the list?</translation>
        </message>
        <message>
            <source>Удаление номера</source>
            <translation>Deleting a number</translation>
        </message>
        <message>
            <source>Другой</source>
            <translation>Other</translation>
        </message>
        <message>
            <source>ДУТ по LLS</source>
            <translation>LLS fuel sensor</translation>
        </message>
        <message>
            <source>Отключен</source>
            <translation>Disabled</translation>
        </message>
        <message>
            <source>Терминал</source>
            <translation>Tracker</translation>
        </message>
        <message>
            <source>Доступно обновление прошивки терминала версии</source>
            <translation>Tracker firmware update available, version</translation>
        </message>
        <message>
            <source>Обновить прошивку терминала до версии </source>
            <translation>Update the tracker firmware to version </translation>
        </message>
        <message>
            <source>Эти значения файла не будут записаны:</source>
            <translation>These values of the file will not be written:</translation>
        </message>
        <message>
            <source>… и ещё %1, всего %2 (все они перечислены в журнале).</source>
            <translation>… and %1 more, %2 in all (the log lists every one).</translation>
        </message>
        <message>
            <source>пробел</source>
            <translation>a blank</translation>
        </message>
        <message>
            <source>Изменение не сохранено.</source>
            <translation>The change was not recorded.</translation>
        </message>
        <message>
            <source>Сохранить паспорт тарировки</source>
            <translation>Save calibration certificate</translation>
        </message>
        <message>
            <source>Сохранить CSV</source>
            <translation>Save CSV</translation>
        </message>
        <message>
            <source>Координаты местоположения не определены. Невозможно начать тарировку без определения координат!</source>
            <translation>The position is not known. The calibration cannot start without coordinates!</translation>
        </message>
        <message>
            <source>Для начала тарирования необходимо заполнить все активные поля!</source>
            <translation>To start the calibration, fill in all active fields!</translation>
        </message>
        <message>
            <source>Объем пролива должен быть не меньше 1 л.</source>
            <translation>The fill volume must be at least 1 l.</translation>
        </message>
        <message>
            <source>Завершить тарировку бака 1</source>
            <translation>Finish calibration of tank 1</translation>
        </message>
        <message>
            <source>Завершить тарировку?</source>
            <translation>Finish the calibration?</translation>
        </message>
        <message>
            <source>Завершить тарировку бака 2</source>
            <translation>Finish calibration of tank 2</translation>
        </message>
        <message>
            <source>Удалить все данные тарировки?</source>
            <translation>Delete all calibration data?</translation>
        </message>
        <message>
            <source>Не удалось записать файл данных тарировки:
%1</source>
            <translation>The calibration record file could not be written:
%1</translation>
        </message>
        <message>
            <source>Ожидание ответа от сервера</source>
            <translation>Waiting for the server's answer</translation>
        </message>
        <message>
            <source>Обновление конфигуратора</source>
            <translation>Configurator update</translation>
        </message>
        <message>
            <source>Доступно обновление конфигуратора v</source>
            <translation>Configurator update available: v</translation>
        </message>
        <message>
            <source>&lt;br&gt;Загрузить обновление?</source>
            <translation>&lt;br&gt;Download the update?</translation>
        </message>
        <message>
            <source>Имеются не записанные в терминал изменения.
Сохранить конфигурацию в файл перед обновлением?</source>
            <translation>There are changes not written to the tracker.
Save the configuration to a file before the update?</translation>
        </message>
        <message>
            <source>Обновление загружено. Установить его сейчас?
Конфигуратор будет закрыт.</source>
            <translation>The update has been downloaded. Install it now?
The configurator will close.</translation>
        </message>
        <message>
            <source>Обновление загружено. Распаковать его сейчас?
Его сценарий установки написан для Windows: папка с обновлением будет открыта для установки вручную, конфигуратор останется открытым.</source>
            <translation>The update has been downloaded. Unpack it now?
Its install script is written for Windows: the folder of the update will be opened for you to install it, and the configurator stays open.</translation>
        </message>
        <message>
            <source>Архив обновления повреждён или небезопасен. Обновление не установлено.</source>
            <translation>The update archive is damaged or unsafe. The update has not been installed.</translation>
        </message>
        <message>
            <source>Не удалось запустить установку обновления.</source>
            <translation>The update installation could not be started.</translation>
        </message>
        <message>
            <source>Проверка обновлений</source>
            <translation>Checking for updates</translation>
        </message>
        <message>
            <source>Полученное обновление повреждено или не может быть сохранено.</source>
            <translation>The received update is damaged or cannot be saved.</translation>
        </message>
        <message>
            <source>Ошибка загрузки обновления</source>
            <translation>Update download failed</translation>
        </message>
        <message>
            <source>На сервере нет доступных обновлений</source>
            <translation>No updates are available on the server</translation>
        </message>
        <message>
            <source>Доступна новая версия прошивки и новая версия конфигуратора</source>
            <translation>A new firmware version and a new configurator version are available</translation>
        </message>
        <message>
            <source>Доступна новая версия прошивки</source>
            <translation>A new firmware version is available</translation>
        </message>
        <message>
            <source>Сервер обновлений недоступен</source>
            <translation>The update server is unavailable</translation>
        </message>
        <message>
            <source>Ошибка обмена данными с сервером</source>
            <translation>Data exchange with the server failed</translation>
        </message>
        <message>
            <source>Список изменений</source>
            <translation>Changes</translation>
        </message>
        <message>
            <source>Файл прошивки не найден или повреждён.</source>
            <translation>The firmware file is missing or damaged.</translation>
        </message>
        <message>
            <source>Ошибка записи файла</source>
            <translation>Error writing the file</translation>
        </message>
        <message>
            <source>Режим отладки не доступен в режиме удаленного конфигурирования!</source>
            <translation>Debug mode is not available during remote configuration!</translation>
        </message>
        <message>
            <source>Состояние неизвестно</source>
            <translation>Status unknown</translation>
        </message>
        <message>
            <source>Управляющие символы (перевод строки, возврат каретки, нулевой символ и другие) недопустимы в значениях и удалены.</source>
            <translation>Control characters (line feeds, carriage returns, null characters and others) are not allowed in values and were removed.</translation>
        </message>
        <message>
            <source>Запись файла прервана</source>
            <translation>File write stopped</translation>
        </message>
        <message>
            <source>Чтение файла прервано</source>
            <translation>File read stopped</translation>
        </message>
        <message>
            <source>Ошибка ФС</source>
            <translation>File system error</translation>
        </message>
        <message>
            <source>Ошибка файловой системы</source>
            <translation>File system error</translation>
        </message>
        <message>
            <source>Конфигурация не записана в терминал.</source>
            <translation>The configuration was not written to the tracker.</translation>
        </message>
        <message>
            <source>Связь с терминалом прервалась во время записи: терминал мог принять часть изменений и не перезагружен.</source>
            <translation>The link to the tracker was lost during the write: the tracker may have taken part of the changes and has not restarted.</translation>
        </message>
        <message>
            <source>Изменения остаются не записанными:</source>
            <translation>These changes are still not written:</translation>
        </message>
        <message>
            <source>Эти изменения не записаны в терминал и остаются не записанными:</source>
            <translation>These changes were not written to the tracker and are still pending:</translation>
        </message>
        <message>
            <source>Прошивка терминала не поддерживает эти параметры, они исключены из изменений:</source>
            <translation>The tracker's firmware does not support these settings; they were removed from the changes:</translation>
        </message>
        <message>
            <source>Имеются не записанные в терминал изменения.
Терминал сейчас не может их принять. Закрыть конфигуратор без записи?</source>
            <translation>There are changes not written to the tracker.
The tracker cannot take them now. Close the configurator without writing them?</translation>
        </message>
        <message>
            <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href="https://www.orvo.example/products"&gt;&lt;img src=":/pict/raster/logo_lable.png"/&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
            <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href="https://www.orvo.example/products"&gt;&lt;img src=":/pict/raster/logo_lable.png"/&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
        </message>
        <message>
            <source>Смена пароля</source>
            <translation>Password change</translation>
        </message>
        <message>
            <source>Пароль успешно измёнен</source>
            <translation>Password changed successfully</translation>
        </message>
        <message>
            <source>Ошибка изменения пароля</source>
            <translation>Error changing the password</translation>
        </message>
        <message>
            <source>Терминал не подключен к серверу!</source>
            <translation>The tracker is not connected to the server!</translation>
        </message>
        <message>
            <source>Терминал уже конфигурируется!</source>
            <translation>The tracker is already being configured!</translation>
        </message>
        <message>
            <source>Сервер конфигурирования недоступен!</source>
            <translation>The configuration server is unavailable!</translation>
        </message>
        <message>
            <source>Ошибка обмена данными с сервером конфигурирования!</source>
            <translation>Data exchange with the configuration server failed!</translation>
        </message>
        <message>
            <source>Перезагрузка</source>
            <translation>Restart</translation>
        </message>
        <message>
            <source>Обновление прошивки...</source>
            <translation>Updating the firmware...</translation>
        </message>
        <message>
            <source>Терминал перезагружается...</source>
            <translation>The tracker is restarting...</translation>
        </message>
        <message>
            <source>Установка PIN</source>
            <translation>Setting the PIN</translation>
        </message>
        <message>
            <source>PIN на SIM</source>
            <translation>PIN on SIM</translation>
        </message>
        <message>
            <source> успешно установлен</source>
            <translation> set successfully</translation>
        </message>
        <message>
            <source> не установлен</source>
            <translation> not set</translation>
        </message>
        <message>
            <source> успешно отключен</source>
            <translation> disabled successfully</translation>
        </message>
        <message>
            <source>Ошибка отключения PIN на SIM</source>
            <translation>Error disabling the PIN on SIM</translation>
        </message>
        <message>
            <source>Удаленное конфигурирование успешно включено</source>
            <translation>Remote configuration enabled successfully</translation>
        </message>
        <message>
            <source>Ошибка включения удаленного конфигурирования</source>
            <translation>Error enabling remote configuration</translation>
        </message>
        <message>
            <source>Удаленное конфигурирование успешно отключено</source>
            <translation>Remote configuration disabled successfully</translation>
        </message>
        <message>
            <source>Ошибка отключения удаленного конфигурирования</source>
            <translation>Error disabling remote configuration</translation>
        </message>
        <message>
            <source>Тарировка завершена, но файлы отчёта не удалось сохранить. Выгрузите паспорт и CSV кнопками ниже.</source>
            <translation>The calibration has finished, but its report files could not be saved. Export the certificate and the CSV files with the buttons below.</translation>
        </message>
        <message>
            <source>Не зафиксировано ни одного пролива: в паспорте тарировки не будет данных.
Завершить тарировку?</source>
            <translation>No spill has been fixed: the calibration certificate will hold no data.
Finish the calibration?</translation>
        </message>
        <message>
            <source>Идёт тарировка. При закрытии конфигуратора её данные будут потеряны.
Закрыть конфигуратор?</source>
            <translation>A calibration is running. Closing the configurator loses its data.
Close the configurator?</translation>
        </message>
        <message>
            <source>Не удаётся записать файл журнала:</source>
            <translation>The log file cannot be written:</translation>
        </message>
        <message>
            <source>Неверный код доступа</source>
            <translation>Wrong access code</translation>
        </message>
        <message>
            <source>Трекер отказал в доступе к файлам (ответ: %1). Ввести код доступа?</source>
            <translation>The tracker refused access to its files (answer: %1). Enter the access code?</translation>
        </message>
        <message>
            <source>Трекер не выдал содержимое каталога %1 (ответ: %2)</source>
            <translation>The tracker did not list the folder %1 (answer: %2)</translation>
        </message>
        <message>
            <source>Группа «%1» неизвестна конфигуратору.</source>
            <translation>The configurator does not know the group “%1”.</translation>
        </message>
        <message>
            <source>Значение «%1» содержит «%2»: терминал не сохранит его без искажений.</source>
            <translation>The value “%1” holds “%2”: the tracker cannot keep it unchanged.</translation>
        </message>
        <message>
            <source>Терминал принимает не больше %1 значений «%2».</source>
            <translation>The tracker takes no more than %1 values of “%2”.</translation>
        </message>
        <message>
            <source>«%1»: «-» (нет устройств) не может стоять вместе с адресами.</source>
            <translation>“%1”: “-” (no devices) cannot stand together with addresses.</translation>
        </message>
        <message>
            <source>Значение «%1» длиннее %2 знаков.</source>
            <translation>The value “%1” is longer than %2 characters.</translation>
        </message>
        <message>
            <source>Значение «%1» недопустимо: «%2».</source>
            <translation>The value “%1” is not allowed: “%2”.</translation>
        </message>
        <message>
            <source>Значение «%1» должно быть в диапазоне %2...%3.</source>
            <translation>The value “%1” must be within %2...%3.</translation>
        </message>
        <message>
            <source>конфигурация не прочитана</source>
            <translation>no configuration has been read</translation>
        </message>
        <message>
            <source>Ошибка сохранения конфигурации:
%1
Причина: %2</source>
            <translation>Error saving the configuration:
%1
Reason: %2</translation>
        </message>
        <message>
            <source>Чтение конфигурации</source>
            <translation>Reading the configuration</translation>
        </message>
        <message>
            <source>Закрытие конфигуратора</source>
            <translation>Closing the configurator</translation>
        </message>
        <message>
            <source>Не удалось сохранить паспорт тарировки:
%1
Причина: %2</source>
            <translation>The calibration certificate could not be saved:
%1
Reason: %2</translation>
        </message>
        <message>
            <source>Не удалось сохранить файл CSV:
%1
Причина: %2</source>
            <translation>The CSV file could not be saved:
%1
Reason: %2</translation>
        </message>
        <message>
            <source>Файлы отчёта тарировки не сохранены. Не удалось записать файл:
%1
Причина: %2</source>
            <translation>The calibration report files were not saved. This file could not be written:
%1
Reason: %2</translation>
        </message>
        <message>
            <source>Завершение тарировки</source>
            <translation>Finishing the calibration</translation>
        </message>
        <message>
            <source>Подключен другой терминал. Не записанные изменения, сделанные для предыдущего терминала, отброшены:</source>
            <translation>Another tracker is connected. The unwritten changes made for the previous tracker were discarded:</translation>
        </message>
        <message>
            <source>Терминал не отвечает серверу конфигурирования!</source>
            <translation>The tracker does not answer the configuration server!</translation>
        </message>
        <message>
            <source>Очистка памяти отменена, терминал не изменён</source>
            <translation>Memory erase cancelled, the tracker is unchanged</translation>
        </message>
        <message>
            <source>Перезагрузка отменена, терминал не перезагружен</source>
            <translation>Restart cancelled, the tracker was not restarted</translation>
        </message>
        <message>
            <source>«%1»: прошивка терминала не поддерживает эти значения.</source>
            <translation>“%1”: the tracker's firmware does not support these values.</translation>
        </message>
        <message>
            <source>«%1» задан в файле несколько раз, ни одно из значений не будет записано.</source>
            <translation>“%1” is given more than once in the file; none of its values will be written.</translation>
        </message>
        <message>
            <source>Значение «%1» не может быть пустым.</source>
            <translation>The value “%1” cannot be empty.</translation>
        </message>
        <message>
            <source>Значения «%2» нет в списке «%1».</source>
            <translation>“%2” is not among the choices of “%1”.</translation>
        </message>
        <message>
            <source>Значение «%1» не может быть больше значения «%2».</source>
            <translation>The value “%1” cannot be greater than the value “%2”.</translation>
        </message>
        <message>
            <source>Файл %1 не удалось записать на компьютер (%2). Возможно, диск заполнен. Неполный файл удалён.</source>
            <translation>The file %1 could not be written to the computer (%2). The disk may be full. The incomplete file was removed.</translation>
        </message>
        <message>
            <source>Связь с трекером прервалась до начала записи файла %1: файл не передан.</source>
            <translation>The link to the tracker broke off before the write of the file %1 began: the file was not sent.</translation>
        </message>
        <message>
            <source>Связь с трекером прервалась во время записи файла %1: передано %2 из %3 байт. На трекере может остаться неполный файл.</source>
            <translation>The link to the tracker broke off while the file %1 was being written: %2 of %3 bytes were sent. An incomplete file may be left on the tracker.</translation>
        </message>
        <message>
            <source>Связь с трекером прервалась во время чтения файла %1: получено %2 байт, файл не сохранён.</source>
            <translation>The link to the tracker broke off while the file %1 was being read: %2 bytes were received, the file was not saved.</translation>
        </message>
        <message>
            <source>Связь с трекером прервалась во время чтения файла %1: получено %2 из %3 байт, файл не сохранён.</source>
            <translation>The link to the tracker broke off while the file %1 was being read: %2 of %3 bytes were received, the file was not saved.</translation>
        </message>
        <message>
            <source>Ещё не записано в терминал</source>
            <translation>Not yet written to the tracker</translation>
        </message>
        <message>
            <source>Ещё не записано, терминал хранит «%1»</source>
            <translation>Not yet written; the tracker holds “%1”</translation>
        </message>
        <message>
            <source>Файл: %1</source>
            <translation>File: %1</translation>
        </message>
        <message>
            <source>Причина: %1</source>
            <translation>Reason: %1</translation>
        </message>
        <message>
            <source>На трекере остался неполный файл %1: подтверждено %2 из %3 байт. Удалить его?</source>
            <translation>An incomplete file %1 was left on the tracker: %2 of %3 bytes were acknowledged. Remove it?</translation>
        </message>
        <message>
            <source>трекер не ответил</source>
            <translation>the tracker did not answer</translation>
        </message>
        <message>
            <source>Сервер обновлений передаёт данные слишком медленно. Загрузка прервана, повторите попытку позже.</source>
            <translation>The update server sends data too slowly. The download was stopped; try again later.</translation>
        </message>
        <message>
            <source>Сервер обновлений слишком медленный</source>
            <translation>The update server is too slow</translation>
        </message>
        <message>
            <source>Терминал отклонил эти изменения с ответом «Wrong parameters!», они остаются не записанными:</source>
            <translation>The tracker refused these changes, answering “Wrong parameters!”; they are still pending:</translation>
        </message>
        <message>
            <source>Ещё не записано, в терминале список пуст</source>
            <translation>Not yet written; the tracker's list is empty</translation>
        </message>
        <message>
            <source>Не прочитано из терминала: значение терминала неизвестно</source>
            <translation>Not read from the tracker: its value is unknown</translation>
        </message>
        <message>
            <source>Терминал подтвердил запись этих изменений:</source>
            <translation>The tracker confirmed that these changes were written:</translation>
        </message>
        <message>
            <source>«%1»</source>
            <translation>“%1”</translation>
        </message>
        <message>
            <source>Трекер подтвердил все %2 байт файла %1, но проверка после записи не прошла: файл на трекере может отличаться от отправленного. Удалить его?</source>
            <translation>The tracker acknowledged all %2 bytes of the file %1, but the check after the write failed: the file on the tracker may differ from the one sent. Remove it?</translation>
        </message>
        <message>
            <source>Связь с трекером прервалась во время проверки файла %1 после записи: трекер подтвердил все %2 байт, но проверить файл не удалось.</source>
            <translation>The link to the tracker broke off while the file %1 was being checked after the write: the tracker acknowledged all %2 bytes, but the file could not be checked.</translation>
        </message>
        <message>
            <source>Эти параметры не удалось прочитать из терминала перед записью; чтобы не заменить его значения неизвестными, они не записаны и остаются не записанными:</source>
            <translation>These settings could not be read from the tracker before the write; so as not to replace its values with unknown ones, they were not written and are still not written:</translation>
        </message>
        <message>
            <source>Запись конфигурации не завершена.</source>
            <translation>The configuration write did not complete.</translation>
        </message>
        <message>
            <source>Остальные изменения не записаны в терминал.</source>
            <translation>The other changes were not written to the tracker.</translation>
        </message>
        <message>
            <source>Трекер прислал содержимое каталога %1 не полностью: часть записей пришла после конца списка. Показан неполный список; обновите каталог.</source>
            <translation>The tracker sent the contents of the folder %1 in part: some entries came after the end of the list. The list shown is incomplete; refresh the folder.</translation>
        </message>
        <message>
            <source>«%1» задаётся только вместе с «%2»: терминал принимает значения по порядку.</source>
            <translation>“%1” can only be set together with “%2”: the tracker takes the values by position.</translation>
        </message>
        <message>
            <source>«%1» и «%2»: сервер задаётся адресом и портом вместе.</source>
            <translation>“%1” and “%2”: a server is given by its address and port together.</translation>
        </message>
        <message>
            <source>Значение «%1» содержит управляющий символ: терминал не примет его.</source>
            <translation>The value “%1” holds a control character: the tracker would not take it.</translation>
        </message>
        <message>
            <source>Событие</source>
            <translation>Event</translation>
        </message>
        <message>
            <source>Приоритет</source>
            <translation>Priority</translation>
        </message>
        <message>
            <source>Запись прервана: сервер конфигурирования сообщил о новом сеансе терминала. Терминал мог принять часть изменений и не перезагружен.</source>
            <translation>The write was cut off: the configuration server announced a new session of the tracker. The tracker may have taken part of the changes and has not restarted.</translation>
        </message>
        <message>
            <source>Добавленные номера не помещаются в список терминала: в нём нет свободных мест. Эти списки не записаны и остаются не записанными:</source>
            <translation>The numbers added do not fit in the tracker's list: it has no free places. These lists were not written and are still not written:</translation>
        </message>
        <message>
            <source>«%1» задан в файле дважды, второе значение не принято.</source>
            <translation>“%1” is given twice in the file; the second one is not taken.</translation>
        </message>
        <message>
            <source>«%1»: адреса задаются подряд, без пропусков, терминал хранит их списком.</source>
            <translation>“%1”: the addresses are given one after another, without gaps, the tracker keeps them as a list.</translation>
        </message>
        <message>
            <source>«%1»: второе и третье значения задаются только вместе с первым, терминал принимает их по порядку.</source>
            <translation>“%1”: the second and third values can only be set together with the first, the tracker takes them by position.</translation>
        </message>
        <message>
            <source>«%1»: сервер задаётся адресом и портом вместе.</source>
            <translation>“%1”: a server is given by its address and port together.</translation>
        </message>
        <message>
            <source>«%1»: третье значение задаётся только вместе со вторым, терминал принимает их по порядку.</source>
            <translation>“%1”: the third value can only be set together with the second, the tracker takes them by position.</translation>
        </message>
        <message>
            <source>Аналоговый</source>
            <translation>Analog</translation>
        </message>
        <message>
            <source>В файле нет значений: %1.</source>
            <translation>The file lacks the values: %1.</translation>
        </message>
        <message>
            <source>Дискретный вход c подтяжкой к массе</source>
            <translation>Discrete input pulled to ground</translation>
        </message>
        <message>
            <source>Дискретный вход c подтяжкой к питанию</source>
            <translation>Discrete input pulled to supply</translation>
        </message>
        <message>
            <source>Значение должно быть в диапазоне 10...3600</source>
            <translation>The value must be in the range 10...3600</translation>
        </message>
        <message>
            <source>Период во время движения не должен быть больше периода во время стоянки.</source>
            <translation>The period in motion must not be longer than the period when parked.</translation>
        </message>
        <message>
            <source>Среднее</source>
            <translation>Average</translation>
        </message>
        <message>
            <source>Сумма</source>
            <translation>Sum</translation>
        </message>
        <message>
            <source>Счетный</source>
            <translation>Counter</translation>
        </message>
        <message>
            <source>Терминал хранит показанное значение, ещё не записано: «%1»</source>
            <translation>The tracker holds the value shown; not yet written: “%1”</translation>
        </message>
        <message>
            <source>Укажите адрес датчика от 0 до 254</source>
            <translation>Enter a sensor address from 0 to 254</translation>
        </message>
        <message>
            <source>Укажите адрес считывателя от 0 до 254</source>
            <translation>Enter a reader address from 0 to 254</translation>
        </message>
        <message>
            <source>Укажите номер порта от 0 до 65535</source>
            <translation>Enter a port number from 0 to 65535</translation>
        </message>
        <message>
            <source>Эти значения файла терминал не сохранит без искажений, они не будут записаны:</source>
            <translation>The tracker cannot keep these values of the file unchanged; they will not be written:</translation>
        </message>
    </context>
    <context>
        <name>Platform</name>
        <message>
            <source>Обновление конфигуратора</source>
            <translation>Configurator update</translation>
        </message>
        <message>
            <source>Обновление распаковано в папку %1.
Его сценарий установки startupd.cmd написан для Windows и на этой системе не запускается: установите обновление вручную.</source>
            <translation>The update has been unpacked into the folder %1.
Its installation script startupd.cmd is written for Windows and does not run on this system: install the update by hand.</translation>
        </message>
    </context>
    <context>
        <name>ReloadForm</name>
        <message>
            <source>Перезагрузка</source>
            <translation>Restart</translation>
        </message>
        <message>
            <source>Перезагрузить терминал?</source>
            <translation>Restart the tracker?</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>    Перезагрузка терминала</source>
            <translation>    Tracker restart</translation>
        </message>
    </context>
    <context>
        <name>RemoteConnectForm</name>
        <message>
            <source>    Подключение к терминалу</source>
            <translation>    Connecting to the tracker</translation>
        </message>
        <message>
            <source>IMEI:</source>
            <translation>IMEI:</translation>
        </message>
        <message>
            <source>Пароль:</source>
            <translation>Password:</translation>
        </message>
        <message>
            <source>Подключиться</source>
            <translation>Connect</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Ошибка</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Не указан пароль терминала</source>
            <translation>The tracker password is not given</translation>
        </message>
        <message>
            <source>Подключение к терминалу</source>
            <translation>Connecting to the tracker</translation>
        </message>
    </context>
    <context>
        <name>SecurityFlagsForm</name>
        <message>
            <source>    Состояние техники</source>
            <translation>    Vehicle state</translation>
        </message>
        <message>
            <source>ABS (антиблокировочная система)</source>
            <translation>ABS (anti-lock braking system)</translation>
        </message>
        <message>
            <source>AIRBAG (подушка безопасности)</source>
            <translation>AIRBAG</translation>
        </message>
        <message>
            <source>CAN-модуль вошел в режим «sleep»</source>
            <translation>CAN module entered sleep mode</translation>
        </message>
        <message>
            <source>ESP (Электронный регулятор устойчивости)</source>
            <translation>ESP (electronic stability program)</translation>
        </message>
        <message>
            <source>FAP (Фильтр макрочастиц)</source>
            <translation>FAP (particulate filter)</translation>
        </message>
        <message>
            <source>Koнтроллеры аварий (0x</source>
            <translation>Warning indicators (0x</translation>
        </message>
        <message>
            <source>Koнтроллеры аварий:</source>
            <translation>Warning indicators:</translation>
        </message>
        <message>
            <source>Аварийная температура масла в гидросистеме силовых цилиндров</source>
            <translation>Critical oil temperature in the power cylinder hydraulics</translation>
        </message>
        <message>
            <source>Аварийная температура масла в гидросистеме ходовой части</source>
            <translation>Critical oil temperature in the drive hydraulics</translation>
        </message>
        <message>
            <source>Аварийное давление масла в двигателе</source>
            <translation>Critical engine oil pressure</translation>
        </message>
        <message>
            <source>Аварийный уровень охлаждающей жидкости</source>
            <translation>Critical coolant level</translation>
        </message>
        <message>
            <source>Автомобиль был закрыт с заводского пульта управления</source>
            <translation>Vehicle was locked with the factory remote</translation>
        </message>
        <message>
            <source>Автомобиль был открыт с заводского пульта управления</source>
            <translation>Vehicle was unlocked with the factory remote</translation>
        </message>
        <message>
            <source>Автомобиль закрыт с заводского пульта управления</source>
            <translation>Vehicle locked with the factory remote</translation>
        </message>
        <message>
            <source>Автономный двигатель заведен</source>
            <translation>Auxiliary engine running</translation>
        </message>
        <message>
            <source>Ближний свет фар</source>
            <translation>Low beam</translation>
        </message>
        <message>
            <source>Бункер зерна 100%</source>
            <translation>Grain hopper 100%</translation>
        </message>
        <message>
            <source>Бункер зерна 70%</source>
            <translation>Grain hopper 70%</translation>
        </message>
        <message>
            <source>Включен привод выгрузного шнека при слож. выгр</source>
            <translation>Unloading auger drive on during folded unloading</translation>
        </message>
        <message>
            <source>Включена первая задняя гидравлика</source>
            <translation>First rear hydraulics on</translation>
        </message>
        <message>
            <source>Вторая задняя гидравлика</source>
            <translation>Second rear hydraulics</translation>
        </message>
        <message>
            <source>Вторая передняя гидравлика</source>
            <translation>Second front hydraulics</translation>
        </message>
        <message>
            <source>Выгрузка из бункера</source>
            <translation>Unloading from the hopper</translation>
        </message>
        <message>
            <source>Выгрузная труба</source>
            <translation>Unloading pipe</translation>
        </message>
        <message>
            <source>Габаритные огни</source>
            <translation>Side lights</translation>
        </message>
        <message>
            <source>Готовность начать движение</source>
            <translation>Ready to drive</translation>
        </message>
        <message>
            <source>Давление / уровень масла</source>
            <translation>Oil pressure / level</translation>
        </message>
        <message>
            <source>Дальний свет фар</source>
            <translation>High beam</translation>
        </message>
        <message>
            <source>Двери пассажира</source>
            <translation>Passenger doors</translation>
        </message>
        <message>
            <source>Дверь водителя</source>
            <translation>Driver's door</translation>
        </message>
        <message>
            <source>Двигатель работает</source>
            <translation>Engine running</translation>
        </message>
        <message>
            <source>Динамическое зажигание</source>
            <translation>Dynamic ignition</translation>
        </message>
        <message>
            <source>Забивание соломотряса</source>
            <translation>Straw walker clogging</translation>
        </message>
        <message>
            <source>Заводская сигнализация активирована (находится в режиме тревоги)</source>
            <translation>Factory alarm triggered (in alarm mode)</translation>
        </message>
        <message>
            <source>Задействован ножной тормоз</source>
            <translation>Foot brake applied</translation>
        </message>
        <message>
            <source>Задействован ручной тормоз</source>
            <translation>Parking brake applied</translation>
        </message>
        <message>
            <source>Задние пассажирские двери</source>
            <translation>Rear passenger doors</translation>
        </message>
        <message>
            <source>Задний блок отбора мощности</source>
            <translation>Rear power take-off</translation>
        </message>
        <message>
            <source>Задняя трехточечная система подвески</source>
            <translation>Rear three-point hitch</translation>
        </message>
        <message>
            <source>Зажигание</source>
            <translation>Ignition</translation>
        </message>
        <message>
            <source>Зарядка батареи</source>
            <translation>Battery charging</translation>
        </message>
        <message>
            <source>Засорен воздушный фильтр</source>
            <translation>Air filter clogged</translation>
        </message>
        <message>
            <source>Засорен масляный фильтр двигателя</source>
            <translation>Engine oil filter clogged</translation>
        </message>
        <message>
            <source>Засорен топливный фильтр</source>
            <translation>Fuel filter clogged</translation>
        </message>
        <message>
            <source>Засорен фильтр гидросистемы тормозов</source>
            <translation>Brake hydraulics filter clogged</translation>
        </message>
        <message>
            <source>Засорен фильтр масла гидравлической системы</source>
            <translation>Hydraulic oil filter clogged</translation>
        </message>
        <message>
            <source>Изношенные тормозные колодки</source>
            <translation>Worn brake pads</translation>
        </message>
        <message>
            <source>Индикатор запальной свечи</source>
            <translation>Glow plug indicator</translation>
        </message>
        <message>
            <source>Капот</source>
            <translation>Bonnet</translation>
        </message>
        <message>
            <source>Ключ в замке зажигания</source>
            <translation>Key in the ignition</translation>
        </message>
        <message>
            <source>Кондиционер</source>
            <translation>Air conditioning</translation>
        </message>
        <message>
            <source>Круиз-контроль</source>
            <translation>Cruise control</translation>
        </message>
        <message>
            <source>Крышка багажника</source>
            <translation>Boot lid</translation>
        </message>
        <message>
            <source>Крышка багажника была открыта с заводского пульта управления</source>
            <translation>Boot lid was opened with the factory remote</translation>
        </message>
        <message>
            <source>Левый джойстик влево</source>
            <translation>Left joystick left</translation>
        </message>
        <message>
            <source>Левый джойстик вперед</source>
            <translation>Left joystick forward</translation>
        </message>
        <message>
            <source>Левый джойстик вправо</source>
            <translation>Left joystick right</translation>
        </message>
        <message>
            <source>Левый джойстик назад</source>
            <translation>Left joystick back</translation>
        </message>
        <message>
            <source>Модуль отправил сигнал перепостановки в охрану</source>
            <translation>Module sent a re-arm signal</translation>
        </message>
        <message>
            <source>Мойка высокого давления (Kерхер)</source>
            <translation>High-pressure washer (Karcher)</translation>
        </message>
        <message>
            <source>Молотильный барабан</source>
            <translation>Threshing drum</translation>
        </message>
        <message>
            <source>Наличие воды в топливе</source>
            <translation>Water in fuel</translation>
        </message>
        <message>
            <source>Насос подачи жидкости</source>
            <translation>Liquid supply pump</translation>
        </message>
        <message>
            <source>Неисправность освещения</source>
            <translation>Lighting failure</translation>
        </message>
        <message>
            <source>Низкий уровень воды в баке</source>
            <translation>Low water level in the tank</translation>
        </message>
        <message>
            <source>Низкий уровень масла гидравлического</source>
            <translation>Low hydraulic oil level</translation>
        </message>
        <message>
            <source>Низкий уровень соли (песка) в баке</source>
            <translation>Low salt (sand) level in the tank</translation>
        </message>
        <message>
            <source>Низкий уровень топлива</source>
            <translation>Low fuel level</translation>
        </message>
        <message>
            <source>Низкое давление воздуха в шине</source>
            <translation>Low tyre pressure</translation>
        </message>
        <message>
            <source>Низкое давление масла гидравлической системы</source>
            <translation>Low hydraulic oil pressure</translation>
        </message>
        <message>
            <source>Обороты барабана</source>
            <translation>Drum speed</translation>
        </message>
        <message>
            <source>Обороты вентилятора очистки</source>
            <translation>Cleaning fan speed</translation>
        </message>
        <message>
            <source>Оператор отсутствует!</source>
            <translation>Operator absent!</translation>
        </message>
        <message>
            <source>Открыт вход в зерновой бункер</source>
            <translation>Grain hopper inlet open</translation>
        </message>
        <message>
            <source>Охранная система (0x</source>
            <translation>Security system (0x</translation>
        </message>
        <message>
            <source>Охранная система:</source>
            <translation>Security system:</translation>
        </message>
        <message>
            <source>ПРОВЕРЬТЕ ДВИГАТЕЛЬ</source>
            <translation>CHECK ENGINE</translation>
        </message>
        <message>
            <source>Пассажирская дверь</source>
            <translation>Passenger door</translation>
        </message>
        <message>
            <source>Первая передняя гидравлика</source>
            <translation>First front hydraulics</translation>
        </message>
        <message>
            <source>Передний блок отбора мощности</source>
            <translation>Front power take-off</translation>
        </message>
        <message>
            <source>Передняя трехточечная система подвески</source>
            <translation>Front three-point hitch</translation>
        </message>
        <message>
            <source>Переливная секция гидроблока</source>
            <translation>Hydraulic block overflow section</translation>
        </message>
        <message>
            <source>Подача воды</source>
            <translation>Water supply</translation>
        </message>
        <message>
            <source>Правый джойстик влево</source>
            <translation>Right joystick left</translation>
        </message>
        <message>
            <source>Правый джойстик вперед</source>
            <translation>Right joystick forward</translation>
        </message>
        <message>
            <source>Правый джойстик вправо</source>
            <translation>Right joystick right</translation>
        </message>
        <message>
            <source>Правый джойстик назад</source>
            <translation>Right joystick back</translation>
        </message>
        <message>
            <source>Предупреждение</source>
            <translation>Warning</translation>
        </message>
        <message>
            <source>Приближающееся сервисное обслуживание</source>
            <translation>Service due soon</translation>
        </message>
        <message>
            <source>Пылесос</source>
            <translation>Vacuum cleaner</translation>
        </message>
        <message>
            <source>Рассеивание соли (песка)</source>
            <translation>Salt (sand) spreading</translation>
        </message>
        <message>
            <source>Ремень безопасности водителя</source>
            <translation>Driver seat belt</translation>
        </message>
        <message>
            <source>Ремень безопасности пассажира</source>
            <translation>Passenger seat belt</translation>
        </message>
        <message>
            <source>Ретардер автоматический</source>
            <translation>Automatic retarder</translation>
        </message>
        <message>
            <source>Ретардер ручной</source>
            <translation>Manual retarder</translation>
        </message>
        <message>
            <source>СТОП</source>
            <translation>STOP</translation>
        </message>
        <message>
            <source>Система ручного тормоза</source>
            <translation>Parking brake system</translation>
        </message>
        <message>
            <source>Состояние сельхозтехники (0x</source>
            <translation>Agricultural machinery state (0x</translation>
        </message>
        <message>
            <source>Состояние сельхозтехники:</source>
            <translation>Agricultural machinery state:</translation>
        </message>
        <message>
            <source>Специальные световые сигналы</source>
            <translation>Special light signals</translation>
        </message>
        <message>
            <source>Температура / уровень хладагента</source>
            <translation>Coolant temperature / level</translation>
        </message>
        <message>
            <source>Третья задняя гидравлика</source>
            <translation>Third rear hydraulics</translation>
        </message>
        <message>
            <source>Третья передняя гидравлика</source>
            <translation>Third front hydraulics</translation>
        </message>
        <message>
            <source>Четвёртая задняя гидравлика</source>
            <translation>Fourth rear hydraulics</translation>
        </message>
        <message>
            <source>Четвёртая передняя гидравлика</source>
            <translation>Fourth front hydraulics</translation>
        </message>
        <message>
            <source>Чрезмерный люфт под молотильным барабаном</source>
            <translation>Excessive play under the threshing drum</translation>
        </message>
        <message>
            <source>Щетка</source>
            <translation>Brush</translation>
        </message>
        <message>
            <source>Электрическая регулировка давления</source>
            <translation>Electric pressure control</translation>
        </message>
        <message>
            <source>Webasto</source>
            <translation>Webasto</translation>
        </message>
        <message>
            <source>Состояние техники</source>
            <translation>Vehicle state</translation>
        </message>
    </context>
    <context>
        <name>SelectDeviceForm</name>
        <message>
            <source>Выбор терминала</source>
            <translation>Tracker selection</translation>
        </message>
        <message>
            <source>Выбрать</source>
            <translation>Select</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>    Выбор терминала</source>
            <translation>    Tracker selection</translation>
        </message>
    </context>
    <context>
        <name>SettingsForm</name>
        <message>
            <source>Настройки конфигуратора</source>
            <translation>Configurator settings</translation>
        </message>
        <message>
            <source>Параметры опроса состояния:</source>
            <translation>Status polling:</translation>
        </message>
        <message>
            <source>Непрерывнай опрос статуса</source>
            <translation>Continuous status polling</translation>
        </message>
        <message>
            <source>Непрерывнай опрос ДУТов</source>
            <translation>Continuous FLS polling</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Сохранить</source>
            <translation>Save</translation>
        </message>
    </context>
    <context>
        <name>SetupPinForm</name>
        <message>
            <source>Установка PIN</source>
            <translation>Setting the PIN</translation>
        </message>
        <message>
            <source>Установить</source>
            <translation>Set</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>    Установка PIN кода</source>
            <translation>    Setting the PIN code</translation>
        </message>
        <message>
            <source>Ошибка ввода</source>
            <translation>Input error</translation>
        </message>
        <message>
            <source>PIN должен состоять от 4 до 8 цифр</source>
            <translation>The PIN must have 4 to 8 digits</translation>
        </message>
    </context>
    <context>
        <name>StatusCalc</name>
        <message>
            <source>Калькулятор статуса</source>
            <translation>Status calculator</translation>
        </message>
        <message>
            <source>    Калькулятор статуса</source>
            <translation>    Status calculator</translation>
        </message>
        <message>
            <source>КАЛЬКУЛЯТОР СТАТУСА</source>
            <translation>STATUS CALCULATOR</translation>
        </message>
        <message>
            <source>Введите код статуса:</source>
            <translation>Enter the status code:</translation>
        </message>
        <message>
            <source>Обновить текущий статус</source>
            <translation>Refresh the current status</translation>
        </message>
        <message>
            <source>Обновить</source>
            <translation>Refresh</translation>
        </message>
        <message>
            <source>Расшифровать</source>
            <translation>Decode</translation>
        </message>
        <message>
            <source>Шеснадцатиричное значение</source>
            <translation>Hexadecimal value</translation>
        </message>
        <message>
            <source>Десятичное значение</source>
            <translation>Decimal value</translation>
        </message>
        <message>
            <source>Параметр</source>
            <translation>Parameter</translation>
        </message>
        <message>
            <source>Значение</source>
            <translation>Value</translation>
        </message>
        <message>
            <source>Событие</source>
            <translation>Event</translation>
        </message>
        <message>
            <source>Приоритет</source>
            <translation>Priority</translation>
        </message>
        <message>
            <source>Не установлено</source>
            <translation>Not established</translation>
        </message>
        <message>
            <source>Не задано</source>
            <translation>Not set</translation>
        </message>
    </context>
    <context>
        <name>TelEditForm</name>
        <message>
            <source>Редактирование списка</source>
            <translation>Editing the list</translation>
        </message>
        <message>
            <source>#999(999)999-99-99</source>
            <translation>#999(999)999-99-99</translation>
        </message>
        <message>
            <source>+7()--</source>
            <translation>+7()--</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Отмена</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>Введите или измените номер телефона</source>
            <translation>Enter or change the phone number</translation>
        </message>
        <message>
            <source>    Ввод телефонного номера</source>
            <translation>    Phone number</translation>
        </message>
        <message>
            <source>Ошибка ввода</source>
            <translation>Input error</translation>
        </message>
        <message>
            <source>Введен некорректный номер телефона.
Введите номер в одном из форматов:
+x(xxx)xxx-xx-xx
+xx(xxx)xxx-xx-xx
+xxx(xx)xxx-xx-xx
x(xxx)xxx-xx-xx
x(xx)xxx-xx-xx</source>
            <translation>An invalid phone number was entered.
Enter the number in one of these formats:
+x(xxx)xxx-xx-xx
+xx(xxx)xxx-xx-xx
+xxx(xx)xxx-xx-xx
x(xxx)xxx-xx-xx
x(xx)xxx-xx-xx</translation>
        </message>
    </context>
    <context>
        <name>ViewFileForm</name>
        <message>
            <source>Просмотр файла</source>
            <translation>File view</translation>
        </message>
        <message>
            <source>Закрыть</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>WaitNextCalibrationForm</name>
        <message>
            <source>Продолжить</source>
            <translation>Continue</translation>
        </message>
        <message>
            <source>Изменить текущий пролив</source>
            <translation>Change the current fill</translation>
        </message>
        <message>
            <source>    Состояние мастера тарирования</source>
            <translation>    Calibration wizard state</translation>
        </message>
        <message>
            <source>Остановить</source>
            <translation>Stop</translation>
        </message>
        <message>
            <source>ДУТ1:</source>
            <translation>FLS1:</translation>
        </message>
        <message>
            <source>ДУТ2:</source>
            <translation>FLS2:</translation>
        </message>
        <message>
            <source>Ожидание стабилизации показаний датчика уровня топлива...</source>
            <translation>Waiting for the fuel level sensor reading to settle...</translation>
        </message>
        <message>
            <source>Фиксирование показаний датчика уровня топлива...</source>
            <translation>Fixing the fuel level sensor reading...</translation>
        </message>
        <message>
            <source>Ожидание начала следующено пролива...</source>
            <translation>Waiting for the next fill to start...</translation>
        </message>
        <message>
            <source>Если объём пролива совпадает с фактическим нажмине кнопку "Продолжить", для изменения значения пролива нажмите кнопку "Изменить"</source>
            <translation>If the fill volume matches the actual one, press “Continue”; to change the fill volume, press “Change the current fill”</translation>
        </message>
        <message>
            <source>Пролито </source>
            <translation>Filled </translation>
        </message>
        <message>
            <source> л, показание ДУТ </source>
            <translation> l, FLS reading </translation>
        </message>
        <message>
            <source> л, показание ДУТ 1 </source>
            <translation> l, FLS 1 reading </translation>
        </message>
        <message>
            <source> показание ДУТ 2 </source>
            <translation> FLS 2 reading </translation>
        </message>
        <message>
            <source>Продолжить (</source>
            <translation>Continue (</translation>
        </message>
        <message>
            <source>Состояние мастера тарирования</source>
            <translation>Calibration wizard state</translation>
        </message>
    </context>
    <context>
        <name>DB_Worker</name>
        <message>
            <source>1 звонка</source>
            <translation>1 ring</translation>
        </message>
        <message>
            <source>2 звонков</source>
            <translation>2 rings</translation>
        </message>
        <message>
            <source>3 звонков</source>
            <translation>3 rings</translation>
        </message>
        <message>
            <source>5 звонков</source>
            <translation>5 rings</translation>
        </message>
        <message>
            <source>GSM сеть</source>
            <translation>GSM network</translation>
        </message>
        <message>
            <source>Orvo Cloud резерв</source>
            <translation>Orvo Cloud backup</translation>
        </message>
        <message>
            <source>RFID-считыватель</source>
            <translation>RFID reader</translation>
        </message>
        <message>
            <source>SD-карта</source>
            <translation>SD card</translation>
        </message>
        <message>
            <source>SIM карта</source>
            <translation>SIM card</translation>
        </message>
        <message>
            <source>Аккумулятор</source>
            <translation>Battery</translation>
        </message>
        <message>
            <source>Акселерометр</source>
            <translation>Accelerometer</translation>
        </message>
        <message>
            <source>Альтернативный сервер</source>
            <translation>Alternative server</translation>
        </message>
        <message>
            <source>Аналоговый</source>
            <translation>Analog</translation>
        </message>
        <message>
            <source>Буфер отправки</source>
            <translation>Send buffer</translation>
        </message>
        <message>
            <source>Вибрация</source>
            <translation>Vibration</translation>
        </message>
        <message>
            <source>Включен</source>
            <translation>On</translation>
        </message>
        <message>
            <source>Все</source>
            <translation>All</translation>
        </message>
        <message>
            <source>Вскрыт</source>
            <translation>Opened</translation>
        </message>
        <message>
            <source>Вход IN0</source>
            <translation>Input IN0</translation>
        </message>
        <message>
            <source>Вход IN1</source>
            <translation>Input IN1</translation>
        </message>
        <message>
            <source>Вход IN2</source>
            <translation>Input IN2</translation>
        </message>
        <message>
            <source>Вход IN3</source>
            <translation>Input IN3</translation>
        </message>
        <message>
            <source>Входы</source>
            <translation>Inputs</translation>
        </message>
        <message>
            <source>Выключен</source>
            <translation>Off</translation>
        </message>
        <message>
            <source>Выключена</source>
            <translation>Off</translation>
        </message>
        <message>
            <source>Высокое напряжение питания</source>
            <translation>High supply voltage</translation>
        </message>
        <message>
            <source>Выход OUT0</source>
            <translation>Output OUT0</translation>
        </message>
        <message>
            <source>ДУТ RS-485 общий</source>
            <translation>Generic RS-485 FLS</translation>
        </message>
        <message>
            <source>ДУТ по LLS</source>
            <translation>LLS fuel sensor</translation>
        </message>
        <message>
            <source>Данные получены</source>
            <translation>Data received</translation>
        </message>
        <message>
            <source>Датчик расхода на два входа</source>
            <translation>Flow meter on two inputs</translation>
        </message>
        <message>
            <source>Датчики 1-Wire</source>
            <translation>1-Wire sensors</translation>
        </message>
        <message>
            <source>Датчики RS-485</source>
            <translation>RS-485 sensors</translation>
        </message>
        <message>
            <source>Движение</source>
            <translation>Motion</translation>
        </message>
        <message>
            <source>Демо-сервер</source>
            <translation>Demo server</translation>
        </message>
        <message>
            <source>Дискретный вход c подтяжкой к массе</source>
            <translation>Digital, pulled to ground</translation>
        </message>
        <message>
            <source>Дискретный вход c подтяжкой к питанию</source>
            <translation>Digital, pulled to supply</translation>
        </message>
        <message>
            <source>Домашняя</source>
            <translation>Home</translation>
        </message>
        <message>
            <source>Дополнительный сервер</source>
            <translation>Additional server</translation>
        </message>
        <message>
            <source>Есть место</source>
            <translation>Space left</translation>
        </message>
        <message>
            <source>Закрыт</source>
            <translation>Closed</translation>
        </message>
        <message>
            <source>Заполнен</source>
            <translation>Full</translation>
        </message>
        <message>
            <source>Зарегистрирован</source>
            <translation>Registered</translation>
        </message>
        <message>
            <source>Заряжен</source>
            <translation>Charged</translation>
        </message>
        <message>
            <source>Информация</source>
            <translation>Information</translation>
        </message>
        <message>
            <source>Исправен</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Исправна</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Карта памяти</source>
            <translation>Memory card</translation>
        </message>
        <message>
            <source>Ключ iButton</source>
            <translation>iButton key</translation>
        </message>
        <message>
            <source>Координаты</source>
            <translation>Coordinates</translation>
        </message>
        <message>
            <source>Корпус</source>
            <translation>Case</translation>
        </message>
        <message>
            <source>Логическая 1</source>
            <translation>Logical 1</translation>
        </message>
        <message>
            <source>Логический 0</source>
            <translation>Logical 0</translation>
        </message>
        <message>
            <source>Локальный сервер</source>
            <translation>Local server</translation>
        </message>
        <message>
            <source>Мелодия 1</source>
            <translation>Melody 1</translation>
        </message>
        <message>
            <source>Мелодия 2</source>
            <translation>Melody 2</translation>
        </message>
        <message>
            <source>Мелодия 3</source>
            <translation>Melody 3</translation>
        </message>
        <message>
            <source>Мелодия 4</source>
            <translation>Melody 4</translation>
        </message>
        <message>
            <source>Мелодия 5</source>
            <translation>Melody 5</translation>
        </message>
        <message>
            <source>Навигационный приемник</source>
            <translation>Navigation receiver</translation>
        </message>
        <message>
            <source>Нажата</source>
            <translation>Pressed</translation>
        </message>
        <message>
            <source>Не нажата</source>
            <translation>Not pressed</translation>
        </message>
        <message>
            <source>Не обнаружено</source>
            <translation>Not detected</translation>
        </message>
        <message>
            <source>Не подключен</source>
            <translation>Not connected</translation>
        </message>
        <message>
            <source>Не поднимать</source>
            <translation>Never</translation>
        </message>
        <message>
            <source>Не приложен</source>
            <translation>Not applied</translation>
        </message>
        <message>
            <source>Нет данных</source>
            <translation>No data</translation>
        </message>
        <message>
            <source>Нет ответа</source>
            <translation>No answer</translation>
        </message>
        <message>
            <source>Нет регистрации</source>
            <translation>Not registered</translation>
        </message>
        <message>
            <source>Нет соединения</source>
            <translation>Not connected</translation>
        </message>
        <message>
            <source>Низкое напряжение питания</source>
            <translation>Low supply voltage</translation>
        </message>
        <message>
            <source>Норма</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Обнаружено</source>
            <translation>Detected</translation>
        </message>
        <message>
            <source>Оператор Альфа</source>
            <translation>Operator Alpha</translation>
        </message>
        <message>
            <source>Оператор Бета</source>
            <translation>Operator Beta</translation>
        </message>
        <message>
            <source>Оператор Гамма</source>
            <translation>Operator Gamma</translation>
        </message>
        <message>
            <source>ОрвоСвязь M2M</source>
            <translation>OrvoSvyaz M2M</translation>
        </message>
        <message>
            <source>Основной сервер</source>
            <translation>Main server</translation>
        </message>
        <message>
            <source>Отвечают</source>
            <translation>Answering</translation>
        </message>
        <message>
            <source>Отключен</source>
            <translation>Disabled</translation>
        </message>
        <message>
            <source>Отладка</source>
            <translation>Debug</translation>
        </message>
        <message>
            <source>Ошибка</source>
            <translation>Error</translation>
        </message>
        <message>
            <source>Ошибки</source>
            <translation>Errors</translation>
        </message>
        <message>
            <source>Перегрев</source>
            <translation>Overheated</translation>
        </message>
        <message>
            <source>Переполнен</source>
            <translation>Overflow</translation>
        </message>
        <message>
            <source>Повышенное</source>
            <translation>High</translation>
        </message>
        <message>
            <source>Подавление GSM</source>
            <translation>GSM jamming</translation>
        </message>
        <message>
            <source>Подключен</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>Покой</source>
            <translation>At rest</translation>
        </message>
        <message>
            <source>Пониженное</source>
            <translation>Low</translation>
        </message>
        <message>
            <source>Предупреждения</source>
            <translation>Warnings</translation>
        </message>
        <message>
            <source>Приложен</source>
            <translation>Applied</translation>
        </message>
        <message>
            <source>Разряжен</source>
            <translation>Discharged</translation>
        </message>
        <message>
            <source>Роуминг</source>
            <translation>Roaming</translation>
        </message>
        <message>
            <source>Сервер</source>
            <translation>Server</translation>
        </message>
        <message>
            <source>Сервер конфигурации</source>
            <translation>Configuration server</translation>
        </message>
        <message>
            <source>Сервер обновлений</source>
            <translation>Update server</translation>
        </message>
        <message>
            <source>Сначала новые записи</source>
            <translation>Newest records first</translation>
        </message>
        <message>
            <source>Сначала старые записи</source>
            <translation>Oldest records first</translation>
        </message>
        <message>
            <source>Соединение установлено</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>Статическая навигация</source>
            <translation>Static navigation</translation>
        </message>
        <message>
            <source>Стоянка</source>
            <translation>Parked</translation>
        </message>
        <message>
            <source>Счетный</source>
            <translation>Counter</translation>
        </message>
        <message>
            <source>Температура терминала</source>
            <translation>Tracker temperature</translation>
        </message>
        <message>
            <source>Терминал</source>
            <translation>Tracker</translation>
        </message>
        <message>
            <source>Тревожная кнопка</source>
            <translation>Alarm button</translation>
        </message>
        <message>
            <source>Черный ящик</source>
            <translation>Black box</translation>
        </message>
        <message>
            <source>достоверны</source>
            <translation>valid</translation>
        </message>
        <message>
            <source>недостоверны</source>
            <translation>not valid</translation>
        </message>
        <message>
            <source>стоянка, координаты зафиксированы</source>
            <translation>parked, position held</translation>
        </message>
    </context>
</TS>
