#!/usr/bin/python3
"""Writes src/app/form/mainwindow.ui from the compact page descriptions below,
and the window's style sheet to src/app/form/mainwindow.qss beside it.

The frame, the style sheet and pages 0 to 8 are described here: change them
here and re-run, not in the .ui or the .qss. The sheet is not a property of
the form: the window sets it once its first page is built, so that the pages
it shows later are not styled twice (MainForm::applyStyleSheet). Pages 9 to 20 are kept as the .ui holds them
(edit those in the .ui); `--splice FILE` takes them from another form file.

Geometry is x, y, width, height in the parent. Captions are plain labels with
designer names label_N; every other object name is an interface and is spelled
exactly as the rest of the program looks it up.
"""
import os
import sys
import xml.etree.ElementTree as ET

QRC = "../../../resources/resources.qrc"
SVG = ":/pict/svg/"
# Pictures the first frame loads as plain pixmaps (the logo, the tool buttons'
# background images) are named by their PNG copies, which the build renders
# from the SVG of the same name (resources/CMakeLists.txt): decoding those is
# much cheaper at start than rendering the SVG. Pictures drawn through an icon
# (the sheet's "image:", the form's icons) stay SVG, which an icon renders
# sharp at any scale.
RASTER = ":/pict/raster/"


def raster(name):
    return RASTER + name + ".png"
RESOURCE_PATHS = set()


# ---------------------------------------------------------------- properties
def _rect(parent, g):
    r = ET.SubElement(parent, "rect")
    for tag, v in zip(("x", "y", "width", "height"), g):
        ET.SubElement(r, tag).text = str(v)


def _size(parent, s):
    r = ET.SubElement(parent, "size")
    ET.SubElement(r, "width").text = str(s[0])
    ET.SubElement(r, "height").text = str(s[1])


def prop(el, name, kind, value, stdset=None):
    p = ET.SubElement(el, "property", {"name": name})
    if stdset is not None:
        p.set("stdset", stdset)
    if kind == "rect":
        _rect(p, value)
    elif kind == "size":
        _size(p, value)
    elif kind in ("string", "nstring"):
        s = ET.SubElement(p, "string")
        if kind == "nstring":
            s.set("notr", "true")
        if value:
            s.text = value
    elif kind == "number":
        ET.SubElement(p, "number").text = str(value)
    elif kind == "bool":
        ET.SubElement(p, "bool").text = "true" if value else "false"
    elif kind == "enum":
        ET.SubElement(p, "enum").text = value
    elif kind == "set":
        ET.SubElement(p, "set").text = value
    elif kind == "font":
        f = ET.SubElement(p, "font")
        for k, v in value:
            ET.SubElement(f, k).text = v
    elif kind == "iconset":
        iconset(p, value)
    elif kind == "stringlist":
        sl = ET.SubElement(p, "stringlist", {"notr": "true"})
        for v in value:
            ET.SubElement(sl, "string").text = v or None
    elif kind == "pixmap":
        RESOURCE_PATHS.add(value)
        # (the raster copies are in a resource file of the build, not in QRC)
        attrs = {} if value.startswith(RASTER) else {"resource": QRC}
        ET.SubElement(p, "pixmap", attrs).text = value
    else:
        raise ValueError(kind)
    return p


def iconset(parent, modes):
    """modes: list of (mode, path) in Designer's order."""
    i = ET.SubElement(parent, "iconset", {"resource": QRC})
    for mode, path in modes:
        RESOURCE_PATHS.add(path)
        ET.SubElement(i, mode).text = path


# ---------------------------------------------------------------- widgets
NAMES = []
# label_1 to label_16 are the status strip's captions (the main window uses some of them).
_label_no = [16]


def widget(parent, cls, name, geom=None, **kw):
    NAMES.append(name)
    w = ET.SubElement(parent, "widget", {"class": cls, "name": name})
    if geom is not None:
        prop(w, "geometry", "rect", geom)
    for key, kind in (("minsize", "size"), ("maxsize", "size")):
        if key in kw:
            prop(w, {"minsize": "minimumSize", "maxsize": "maximumSize"}[key], kind, kw.pop(key))
    if "font" in kw:
        prop(w, "font", "font", kw.pop("font"))
    if "focus" in kw:
        prop(w, "focusPolicy", "enum", kw.pop("focus"))
    if "direction" in kw:
        prop(w, "layoutDirection", "enum", kw.pop("direction"))
    if "tooltip" in kw:
        prop(w, "toolTip", "string", kw.pop("tooltip"))
    if "title" in kw:
        prop(w, "title", "string", kw.pop("title"))
    if "title_align" in kw:
        prop(w, "alignment", "set", kw.pop("title_align"))
    if "fmt" in kw:
        prop(w, "textFormat", "enum", kw.pop("fmt"))
    if "text" in kw:
        prop(w, "text", "string", kw.pop("text"))
    if "ntext" in kw:
        prop(w, "text", "nstring", kw.pop("ntext"))
    if "pixmap" in kw:
        prop(w, "pixmap", "pixmap", kw.pop("pixmap"))
    if "icon" in kw:
        prop(w, "icon", "iconset", [("normaloff", kw.pop("icon"))])
    if "iconsize" in kw:
        prop(w, "iconSize", "size", kw.pop("iconsize"))
    if "align" in kw:
        prop(w, "alignment", "set", kw.pop("align"))
    if "wrap" in kw:
        prop(w, "wordWrap", "bool", kw.pop("wrap"))
    if "links" in kw:
        prop(w, "openExternalLinks", "bool", kw.pop("links"))
    if "interaction" in kw:
        prop(w, "textInteractionFlags", "set", kw.pop("interaction"))
    if "maxlen" in kw:
        prop(w, "maxLength", "number", kw.pop("maxlen"))
    if "ncurrent" in kw:
        prop(w, "currentText", "nstring", kw.pop("ncurrent"))
    if "current" in kw:
        prop(w, "currentIndex", "number", kw.pop("current"))
    for extra in kw.pop("props", []):
        prop(w, *extra)
    for item in kw.pop("items", []):
        it = ET.SubElement(w, "item")
        prop(it, "text", "string", item)
    for item in kw.pop("nitems", []):
        it = ET.SubElement(w, "item")
        prop(it, "text", "nstring", item)
    if kw:
        raise ValueError("unknown keys %s for %s" % (list(kw), name))
    return w


def caption(parent, text, geom, **kw):
    _label_no[0] += 1
    return widget(parent, "QLabel", "label_%d" % _label_no[0], geom, text=text, **kw)


def page(stack, name):
    return widget(stack, "QWidget", name)


def group(page_w, name, title, geom):
    return widget(page_w, "QGroupBox", name, geom, title=title)


def grid(parent, wname, lname, geom, colmin=None, rowmin=None):
    w = widget(parent, "QWidget", wname, geom)
    attrs = {"class": "QGridLayout", "name": lname}
    if colmin:
        attrs["columnminimumwidth"] = ",".join(str(c) for c in colmin)
    if rowmin:
        attrs["rowminimumheight"] = ",".join(str(r) for r in rowmin)
    NAMES.append(lname)
    lay = ET.SubElement(w, "layout", attrs)
    prop(lay, "spacing", "number", 6)
    for m in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
        prop(lay, m, "number", 0)
    return lay


def cell(layout, row, col):
    return ET.SubElement(layout, "item", {"row": str(row), "column": str(col)})


def rows(box, specs):
    """specs: (caption text or None, caption geometry, widget class, name, geometry, kw)."""
    for spec in specs:
        cap_text, cap_geom, cls, name, geom = spec[:5]
        kw = spec[5] if len(spec) > 5 else {}
        cap_kw = kw.pop("cap", {})
        if cap_text is not None:
            caption(box, cap_text, cap_geom, **cap_kw)
        widget(box, cls, name, geom, **kw)


CENTER = "Qt::AlignCenter"
LE, CB, CHK, LBL = "QLineEdit", "QComboBox", "QCheckBox", "QLabel"
NOTEXT = {"text": ""}


# ---------------------------------------------------------------- pages
def status_page(stack):
    p = page(stack, "statusPage")
    b = group(p, "inputsGroupBox", "Входы/Выходы терминала:", (5, 0, 196, 131))
    rows(b, [
        ("Вход IN0 (AIN0):", (10, 20, 91, 16), LBL, "input0", (100, 20, 76, 16), {"ntext": "TextLabel"}),
        ("Вход IN1 (AIN1):", (10, 40, 91, 16), LBL, "input1", (100, 40, 81, 16), {"ntext": "TextLabel"}),
        ("Вход IN2 (DIN0):", (10, 60, 91, 16), LBL, "input2", (100, 60, 81, 16), {"ntext": "TextLabel"}),
        ("Вход IN3 (DIN1):", (10, 80, 91, 16), LBL, "input3", (100, 80, 81, 16), {"ntext": "TextLabel"}),
        ("Выход OUT0:", (10, 100, 71, 16), LBL, "outputState", (100, 100, 61, 16), {"ntext": "TextLabel"}),
    ])
    b = group(p, "groupBox", "1-wire:", (215, 0, 186, 116))
    rich = {"ntext": "TextLabel", "fmt": "Qt::RichText"}
    rows(b, [
        ("Датчик 0:", (10, 20, 56, 16), LBL, "tSensor1_lbl", (65, 20, 47, 13), dict(rich)),
        ("Датчик 1:", (10, 40, 56, 16), LBL, "tSensor2_lbl", (65, 40, 47, 13), dict(rich)),
        ("Датчик 2:", (10, 60, 51, 16), LBL, "tSensor3_lbl", (65, 60, 47, 13), dict(rich)),
        ("Датчик 3:", (10, 80, 56, 16), LBL, "tSensor4_lbl", (65, 80, 47, 13), dict(rich)),
        ("iButton:", (10, 100, 61, 16), LBL, "iButton_lbl", (65, 100, 101, 16), {"ntext": "TextLabel"}),
    ])
    b = group(p, "groupBox_15", "Датчики уровня топлива:", (5, 125, 226, 221))
    g = grid(b, "gridLayoutWidget_2", "gridLayout_2", (4, 19, 208, 196),
             colmin=(5, 40, 10, 0), rowmin=[16] * 9)
    for col, (text, align) in enumerate((("ДУТ №", CENTER), ("Уровень", CENTER),
                                         ("Температура", CENTER), ("Сигнал", None))):
        kw = {"align": align} if align else {}
        caption(cell(g, 0, col), text, None, **kw)
    for i in range(8):
        widget(cell(g, i + 1, 0), LBL, "dutN%d_lbl" % i, text=str(i), align=CENTER)
        widget(cell(g, i + 1, 1), LBL, "dut%d_level" % i, ntext="TextLabel", align=CENTER)
        widget(cell(g, i + 1, 2), LBL, "dut%d_temp" % i, fmt="Qt::RichText", ntext="TextLabel", align=CENTER)
        widget(cell(g, i + 1, 3), LBL, "dut%d_signal" % i, ntext="T", align=CENTER)
    b = group(p, "internalSensors", "Внутренние датчики:", (415, 0, 191, 121))
    rows(b, [
        ("Температура:", (10, 20, 126, 16), LBL, "internalTemp", (90, 20, 76, 16), dict(rich)),
        ("Акселерометр:", (10, 40, 81, 16), LBL, "accX", (90, 40, 76, 16), {"ntext": "TextLabel"}),
        (None, None, LBL, "accY", (90, 60, 76, 16), {"ntext": "TextLabel"}),
        (None, None, LBL, "accZ", (90, 80, 76, 16), {"ntext": "TextLabel"}),
        ("Одометр:", (10, 100, 116, 16), LBL, "odomValue", (90, 100, 76, 16), {"ntext": "TextLabel"}),
    ])
    b = group(p, "groupBox_12", "Считыватели RFID:", (215, 125, 196, 141))
    g = grid(b, "gridLayoutWidget_3", "gridLayout_3", (10, 19, 176, 106), colmin=(25, 70, 55))
    for col, text in enumerate(("RFID №", "Ключ", "Метка")):
        caption(cell(g, 0, col), text, None, align=CENTER)
    for i in range(4):
        widget(cell(g, i + 1, 0), LBL, "rfidN%d_lbl" % i, text=str(i), align=CENTER)
        widget(cell(g, i + 1, 1), LBL, "rfid%dKey_lbl" % i, ntext="TextLabel", align=CENTER)
        widget(cell(g, i + 1, 2), LBL, "rfid%dLabel_lbl" % i, ntext="TextLabel", align=CENTER)


def gps_page(stack):
    p = page(stack, "gpsPage")
    b = group(p, "groupBox_4", "Качество прорисовки маршрута:", (5, 0, 271, 136))
    rows(b, [
        ("Минимальная скрость, км/ч:", (10, 20, 136, 21), LE, "speedMin_line", (150, 20, 101, 20), {"maxlen": 3}),
        ("Угол в градусах:", (10, 50, 91, 21), LE, "angel_line", (150, 50, 101, 20), {"maxlen": 3}),
        ("Расстояние, м:", (10, 80, 91, 21), LE, "distance_line", (150, 80, 101, 20), {"maxlen": 5}),
        ("Изменение скорости, км/ч:", (10, 110, 131, 21), LE, "speedChange_line", (150, 110, 101, 20), {"maxlen": 3}),
    ])
    b = group(p, "groupBox_11", "Установка периода записи в память:", (5, 145, 271, 81))
    rows(b, [
        ("В движении, сек:", (10, 20, 151, 21), LE, "periodMinLine", (150, 20, 101, 20), {"maxlen": 4}),
        ("На стоянке, сек:", (10, 50, 141, 21), LE, "periodMaxLine", (150, 50, 101, 20), {"maxlen": 4}),
    ])
    b = group(p, "groupBox_8", "Статическая навигация:", (275, 0, 346, 201))
    rows(b, [
        ("Фиксация координат по акселерометру:", (10, 20, 201, 21), CHK, "pstatic_checkBox", (230, 20, 21, 21), dict(NOTEXT)),
        ("Порог срабатывания:", (10, 50, 131, 21), LE, "accSens_line", (230, 50, 71, 20), {"maxlen": 4}),
        ("Время перехода в статический режим, сек:", (10, 80, 211, 21), LE, "accDelay_line", (230, 80, 71, 20), {"maxlen": 5}),
        ("Фиксация координат по входу:", (10, 110, 181, 16), CHK, "inStaticCheckBox", (230, 110, 31, 16), dict(NOTEXT)),
        # 91 wide, not 71: "IN0 (AIN0)" did not fit beside the drop-down arrow.
        ("Вход для статической навигации:", (10, 135, 181, 21), CB, "inStaticInputComboBox", (230, 135, 91, 22),
         {"items": ["IN0 (AIN0)", "IN1 (AIN1)", "IN2 (DIN0)", "IN3 (DIN1)"]}),
        ("Логический уровень входа:", (10, 165, 191, 21), CB, "inStaticModeComboBox", (230, 165, 91, 22),
         {"items": ["лог. 0", "лог. 1"], "cap": {"wrap": True}}),
    ])
    b = group(p, "hdopGroupBox", "Валидность координат:", (5, 230, 261, 141))
    rows(b, [
        ("Максимальный HDOP:", (10, 24, 111, 16), LE, "maxHdopLine", (195, 20, 56, 20)),
        ("Макс. HDOP при мин. спутников:", (10, 49, 161, 21), LE, "hdopCoordLine", (195, 50, 56, 20)),
        ("Минимальное кол-во спутников:", (10, 80, 166, 21), LE, "hdopSatLine", (195, 80, 56, 20)),
    ])


INPUT_A = ["Дискретный вход c подтяжкой к массе", "Аналоговый"]
INPUT_D = ["Дискретный вход c подтяжкой к массе", "Дискретный вход c подтяжкой к питанию", "Счетный"]


def io_page(stack):
    p = page(stack, "IOpage")
    b = group(p, "outputGroup", "Выход терминала:", (475, 0, 221, 51))
    rows(b, [("Включить", (10, 20, 61, 16), CHK, "outputCheckBox", (70, 20, 16, 16), dict(NOTEXT))])
    b = group(p, "inputsSettingsGroupBox", "Настройка входов:", (5, 0, 461, 231))
    c = {"cap": {"align": CENTER}, "maxlen": 5}
    rows(b, [
        ("Режим входа IN0 (AIN0):", (10, 20, 131, 16), CB, "aIn0comboBox", (10, 40, 231, 22),
         {"ncurrent": INPUT_A[0], "nitems": INPUT_A}),
        ("Логический 0", (260, 20, 81, 16), LE, "in0Log0Line", (260, 40, 81, 20), dict(c, cap=dict(c["cap"]))),
        ("Логическая 1", (360, 20, 81, 16), LE, "in0Log1Line", (360, 40, 81, 20), dict(c, cap=dict(c["cap"]))),
        ("Режим входа IN1 (AIN1):", (10, 70, 131, 16), CB, "aIn1comboBox", (10, 90, 231, 22),
         {"ncurrent": INPUT_A[0], "nitems": INPUT_A}),
        ("Логический 0", (260, 70, 81, 16), LE, "in1Log0Line", (260, 90, 81, 20), dict(c, cap=dict(c["cap"]))),
        ("Логическая 1", (360, 70, 81, 16), LE, "in1Log1Line", (360, 90, 81, 20), dict(c, cap=dict(c["cap"]))),
        ("Режим входа IN2 (DIN0):", (10, 120, 131, 16), CB, "dIn0comboBox", (10, 140, 231, 22),
         {"ncurrent": INPUT_D[0], "current": 0, "nitems": INPUT_D}),
        ("Режим входа IN3 (DIN1):", (10, 170, 131, 16), CB, "dIn1comboBox", (10, 190, 231, 22),
         {"ncurrent": INPUT_D[0], "current": 0, "nitems": INPUT_D}),
    ])


def sim_page(stack):
    p = page(stack, "simPage")
    for n, (gname, title, x) in enumerate((("groupBox_5", "SIM 0:", 5), ("groupBox_6", "SIM 1:", 265))):
        b = group(p, gname, title, (x, 0, 241, 201))
        rows(b, [
            ("Профили:", (10, 20, 51, 21), CB, "provider%dBox" % n, (70, 20, 151, 22)),
            ("APN:", (10, 55, 31, 21), LE, "gprs%d_apn_line" % n, (70, 55, 151, 20)),
            ("Логин:", (10, 85, 41, 21), LE, "gprs%d_login_line" % n, (70, 85, 151, 20)),
            ("Пароль:", (10, 115, 51, 21), LE, "gprs%d_pass_line" % n, (70, 115, 151, 20)),
            ("Использовать PIN код:", (10, 145, 121, 21), CHK, "usePin%dCheckBox" % n, (205, 145, 21, 21), dict(NOTEXT)),
            ("Разрешить роуминг на SIM карте:", (10, 170, 171, 21), CHK, "roamingSim%dCheck" % n, (205, 170, 21, 21), dict(NOTEXT)),
        ])
    b = group(p, "groupBox_3", "Режим работы SIM карт:", (5, 215, 241, 51))
    widget(b, CB, "simModeBox", (10, 20, 221, 22), items=[
        "Первая SIM карта выключена", "Приоритет нулевой SIM карты",
        "Приоритет первой SIM карты", "Обе SIM карты без приоритета"])


def server_page(stack):
    p = page(stack, "serverPage")
    b = group(p, "serverBox_0", "Основной сервер:", (5, 0, 231, 141))
    rows(b, [
        # The preset lists start further left than the lines below them: a
        # preset's name follows its icon and needs the room.
        ("Cписок:", (10, 20, 51, 22), CB, "mainGpsServiceComboBox", (65, 20, 161, 22)),
        ("Адрес сервера:", (10, 50, 91, 20), LE, "host0_ip_line", (95, 50, 131, 20)),
        ("Порт:", (10, 80, 41, 20), LE, "port0_line", (95, 80, 51, 20), {"maxlen": 5}),
        ("Протокол:", (10, 110, 56, 22), CB, "mainServProtoComboBox", (95, 110, 131, 22)),
    ])
    b = group(p, "serverBox_1", "Альтернативный сервер:", (235, 0, 231, 136))
    rows(b, [
        ("Список:", (10, 20, 51, 22), CB, "altGpsServicecomboBox", (65, 20, 161, 22)),
        ("Адрес сервера:", (10, 50, 81, 20), LE, "url_line", (95, 50, 131, 20)),
        ("Порт:", (10, 80, 41, 20), LE, "url_port_line", (95, 80, 51, 20), {"maxlen": 5}),
        ("Протокол:", (10, 110, 56, 22), CB, "altServProtoComboBox", (95, 110, 131, 22)),
    ])
    # As wide as the on-line box above it: the orders' names did not fit in 131.
    b = group(p, "groupBox_10", "Порядок выгрузки:", (245, 250, 251, 56))
    widget(b, CB, "uploadPriorityBox", (10, 20, 231, 22))
    b = group(p, "extParamsGroupBox", "Дополнительные параметры:", (5, 150, 206, 216))
    rows(b, [
        ("1-wire температура:", (10, 20, 111, 21), CHK, "owTempCheckBox", (165, 20, 21, 21), dict(NOTEXT)),
        ("1-wire iButton:", (10, 45, 76, 21), CHK, "owBtnCheckBox", (165, 45, 21, 21), dict(NOTEXT)),
        ("Температура:", (10, 70, 81, 21), CHK, "intTempCheckBox", (165, 70, 21, 21), dict(NOTEXT)),
        ("Акселерометр:", (10, 95, 91, 21), CHK, "intAccCheckBox", (165, 95, 21, 21), dict(NOTEXT)),
        ("Уровень сигнала RSSI:", (10, 120, 111, 21), CHK, "rssiSigCheckBox", (165, 120, 21, 21), dict(NOTEXT)),
        ("Виртуальный одометр:", (10, 145, 121, 21), CHK, "odometrCheckBox", (165, 145, 21, 21), dict(NOTEXT)),
        ("Напряжение питания:", (10, 170, 136, 21), CHK, "extVoltageCb", (165, 170, 21, 21), dict(NOTEXT)),
        ("Напряжение аккумулятора:", (10, 195, 146, 21), CHK, "akbVoltageCb", (165, 195, 21, 21), dict(NOTEXT)),
    ])
    b = group(p, "onLineGroupBox", "Режим on-line:", (245, 150, 251, 101))
    rows(b, [
        ("Группировать записи по:", (10, 20, 121, 20), LE, "recordCountLine", (195, 20, 46, 20), {"maxlen": 2}),
        ("Обязательная отправка каждые, сек:", (10, 45, 181, 20), LE, "keepAliveLine", (195, 45, 46, 20), {"maxlen": 4}),
        ("Максимальный размер пакета:", (10, 70, 181, 16), LE, "maxPackSizeLine", (195, 70, 46, 20), {"maxlen": 4}),
    ])
    b = group(p, "serverBox_2", "Дополнительный сервер:", (465, 0, 231, 136))
    rows(b, [
        ("Список:", (10, 20, 51, 22), CB, "thirdGpsServicecomboBox", (65, 20, 161, 22)),
        ("Адрес сервера:", (10, 50, 76, 20), LE, "url_line_3", (95, 50, 131, 20)),
        ("Порт:", (10, 80, 41, 20), LE, "url_port_line_3", (95, 80, 51, 20), {"maxlen": 5}),
        ("Протокол:", (10, 110, 56, 22), CB, "thirdServProtoComboBox", (95, 110, 131, 22)),
    ])


def one_wire_page(stack):
    p = page(stack, "oneWirePage")
    b = group(p, "owAdrGroupBox", "Настройка адресов термодатчиков 1-Wire:", (5, 0, 691, 81))
    for i in range(4):
        x = 20 + 90 * i
        rows(b, [("Датчик %d:" % i, (x, 20, 51, 16), LE, "ow_adr%d" % i, (x, 40, 71, 20), {"maxlen": 9})])


def interfaces_page(stack):
    p = page(stack, "interfacesPage")
    b = group(p, "rs485GroupBox", "RS-485:", (5, 0, 186, 96))
    rows(b, [
        ("Режим:", (10, 25, 41, 21), CB, "rs485ComboBox", (55, 25, 121, 22)),
        ("Скорость:", (10, 65, 47, 16), CB, "rs485SpeedComboBox", (100, 60, 76, 22)),
    ])
    b = group(p, "rs232GroupBox", "RS-232:", (195, 0, 201, 96))
    rows(b, [
        ("Режим:", (10, 25, 41, 21), CB, "rs232ComboBox", (60, 25, 121, 22)),
        ("Скорость:", (10, 65, 47, 16), CB, "rs232SpeedComboBox", (105, 60, 76, 22)),
    ])
    b = group(p, "rsToUsbGroupBox", "Прозрачный режим:", (395, 0, 206, 131))
    rows(b, [
        ("Источник:", (10, 25, 51, 21), CB, "rsSourseComboBox", (70, 25, 121, 22)),
        ("Скорость:", (10, 65, 47, 16), CB, "rsSpeedComboBox", (115, 60, 76, 22)),
    ])
    widget(b, "QPushButton", "rsToUsbButton", (65, 95, 126, 23), text="Включить")


def rs485_page(stack):
    p = page(stack, "rs485Page")
    b = group(p, "dutAdrGroupBox", "Настройка адресов ДУТ RS-485:", (5, 0, 691, 81))
    for i in range(7):
        x = 20 + 70 * i
        rows(b, [("Датчик %d:" % i, (x, 20, 51, 16), LE, "lls_adr%d" % i, (x, 40, 51, 20), {"maxlen": 3})])


# Pages 9 to 20 come from the second page file; until it is spliced in they are
# empty pages with the right names so indexes and names hold from the start.
LATER_PAGES = ["generalInfoPage", "tankAndFlsPage", "tankCalibrationPage",
               "calibrationReportPage", "rs232Page", "canPage", "rfidPage", "voicePage",
               "phonebookPage", "systemPage", "terminalPage", "fsPage"]

# (page object name, navigation text, dark picture, light picture, flags)
NAVIGATION = [
    ("statusPage", "Состояние", "information"),
    ("gpsPage", "Навигация", "satellite"),
    ("IOpage", "Входы/Выходы", "connectors"),
    ("simPage", "SIM-карты", "sim"),
    ("serverPage", "Сервера", "server"),
    ("oneWirePage", "1-Wire", "interface"),
    ("interfacesPage", "Интерфейсы", "interface"),
    ("rs485Page", "ДУТы", "dut"),
    ("blankPage", "Тарировка баков", "tarirovka!"),
    ("generalInfoPage", "Общая информация", None),
    ("tankAndFlsPage", "Баки и ДУТы", None),
    ("tankCalibrationPage", "Тарировка", None),
    ("calibrationReportPage", "Формирование отчета", None),
    ("rs232Page", "CAN-LOG", "interface"),
    ("canPage", "CAN", "interface"),
    ("rfidPage", "Считыватель RFID", "rfid"),
    ("voicePage", "Голосовая связь", "voice"),
    ("phonebookPage", "Телефоны", "phonebook"),
    ("systemPage", "Система", "settings"),
    ("terminalPage", "Консоль", "console"),
    ("fsPage", "Файлы", "filesistem"),
]


# ---------------------------------------------------------------- frame
def status_strip(central):
    box = widget(central, "QGroupBox", "deviceStatus", (248, 64, 711, 121), title="ИНФОРМАЦИЯ",
                 title_align="Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter")
    g = grid(box, "gridLayoutWidget", "gridLayout", (5, 20, 706, 84),
             colmin=(0, 120, 0, 120, 0, 120, 0, 80), rowmin=(16, 16, 16, 16))
    strip = [
        [("Имя:", "deviceName_lbl"), ("Дата UTC:", "date_lbl"), ("Скорость:", "speed_lbl"), ("Пакет:", "gps_lbl")],
        [("IMEI: ", "imei_lbl"), ("Время UTC:", "time_lbl"), ("Курс:", "course_lbl"), ("Сигнал GSM:", "sigLevelDbm")],
        [("S/N:", "snLabel"), ("Широта:", "lat_lbl"), ("Спутники:", "sat_lbl"), ("Питание:", "powerStat_lbl")],
        [("FW: ", "softVer_lbl"), ("Долгота:", "lon_lbl"), ("Статус:", "status_lbl"), ("Достоверность:", "nav_lbl")],
    ]
    selectable = {"deviceName_lbl", "imei_lbl", "snLabel", "softVer_lbl", "lat_lbl", "lon_lbl"}
    # The strip's captions take the first caption names, row by row.
    for r, row in enumerate(strip):
        for c, (cap, value) in enumerate(row):
            kw = {}
            if cap == "Сигнал GSM:":
                kw["align"] = "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignBottom"
            widget(cell(g, r, 2 * c), LBL, "label_%d" % (4 * r + c + 1), text=cap, **kw)
            vkw = {}
            if value == "sigLevelDbm":
                vkw.update(fmt="Qt::RichText", ntext="-100 dBm")
            else:
                vkw["ntext"] = "TextLabel"
            if value == "sat_lbl":
                vkw["tooltip"] = "GPS/ГЛОНАСС"
            if value in selectable:
                vkw["interaction"] = "Qt::LinksAccessibleByMouse|Qt::TextSelectableByMouse"
            widget(cell(g, r, 2 * c + 1), LBL, value, **vkw)
    widget(central, "QFrame", "line", (248, 175, 712, 16),
           props=[("frameShape", "enum", "QFrame::HLine"), ("frameShadow", "enum", "QFrame::Sunken")])


def tool_column(central):
    col = widget(central, "QWidget", "verticalWidget", (0, 64, 48, 536))
    buttons = [
        ("openFileButton", (0, 36, 48, 36), "Открыть файл конфигурации", True),
        ("saveFileButton", (0, 72, 48, 36), "Сохранить файл конфигурации", False),
        ("readConfigButton", (0, 108, 48, 36), "Прочитать конфигурацию из терминала", False),
        ("writeConfigButton", (0, 144, 48, 36), "Записать конфигурацию в терминал", False),
        ("refreshButton", (0, 180, 48, 36), "Переподключить терминал", False),
        ("aboutButton", (0, 504, 48, 32), "О Программе", False),
        ("helpButton", (0, 472, 48, 32), "Справка", False),
        ("checkUpdatesButton", (0, 440, 48, 32), "Проверить наличие обновлений", False),
        ("statusCalcButton", (0, 408, 48, 32), "Калькулятор статуса", False),
        ("remCfgButton", (0, 0, 48, 36), "Удаленное конфигурирование", True),
    ]
    for name, geom, tip, sized in buttons:
        kw = {"tooltip": tip, "text": ""}
        if sized:
            kw["iconsize"] = (24, 24)
        widget(col, "QPushButton", name, geom, **kw)


def navigation(central):
    lst = widget(central, "QListWidget", "terminalMenu", (48, 64, 200, 536),
                 font=[("family", "PT Sans"), ("weight", "50"), ("italic", "false"), ("bold", "false")],
                 focus="Qt::NoFocus",
                 # With every row shown the list is taller than its place.
                 props=[("verticalScrollBarPolicy", "enum", "Qt::ScrollBarAsNeeded"),
                        ("editTriggers", "set", "QAbstractItemView::NoEditTriggers"),
                        ("tabKeyNavigation", "bool", True),
                        ("selectionBehavior", "enum", "QAbstractItemView::SelectRows"),
                        ("iconSize", "size", (20, 20))])
    # The rows' icons are not iconsets of the items: MainForm::setNavigationPictures
    # makes them from this property so that their pictures are read when first
    # drawn. Per row: none, one picture, or "dark;light" (the light picture in
    # the highlighted modes and the "on" state).
    pictures = []
    for _page, _text, pict in NAVIGATION:
        if pict is None:
            pictures.append("")
        elif pict.endswith("!"):
            pictures.append(SVG + pict[:-1] + ".svg")
        else:
            pictures.append(SVG + pict + ".svg;" + SVG + pict + "_light.svg")
        RESOURCE_PATHS.update(p for p in pictures[-1].split(";") if p)
    prop(lst, "rowPictures", "stringlist", pictures, stdset="0")
    for _page, text, pict in NAVIGATION:
        it = ET.SubElement(lst, "item")
        prop(it, "text", "string", text)
        if pict is None:
            # calibration steps: shown, never chosen by the user
            prop(it, "flags", "set", "NoItemFlags")


def top_panel(central):
    panel = widget(central, "QWidget", "horizontalWidget", (248, 24, 712, 40))
    for name, x, tip in (("restartButton", 673, "Перезагрузить терминал"),
                         ("eraseMemButton", 635, "Очистка памяти терминала"),
                         ("updateFwButton", 597, "Нет доступных обновлений")):
        widget(panel, "QPushButton", name, (x, 1, 38, 38), tooltip=tip, text="", iconsize=(24, 24))
    icons = [("powerStatusLabel", (1, 1, 38, 38)), ("batStatusLabel", (40, 1, 38, 38)),
             ("simStatusLabel", (80, 1, 38, 38)), ("roamingStatusLabel", (120, 1, 38, 38)),
             ("mainServerStatusLabel", (160, 1, 38, 38)), ("updateStatusLabel", (280, 1, 38, 38)),
             ("fixStatusLabel", (360, 1, 38, 38)), ("altServerStatusLabel", (200, 1, 38, 38)),
             ("remoteStatusLabel", (320, 1, 38, 38)), ("thirdServerStatusLabel", (240, 0, 38, 38))]
    for name, geom in icons:
        kw = {"ntext": "TextLabel"}
        if name == "powerStatusLabel":
            kw["align"] = CENTER
        widget(panel, LBL, name, geom, **kw)
    RESOURCE_PATHS.add(raster("logo_lable"))
    widget(central, LBL, "logo_label", (0, 24, 48, 40), tooltip="Переход на сайт разработчика",
           text='<html><head/><body><p><a href="%s"><img src="%s"/></a></p></body></html>'
                % (LOGO_URL, raster("logo_lable")),
           # The main window opens the link itself (through the platform's URL opener).
           links=False)
    widget(central, LBL, "logo_text", (48, 24, 200, 40), text="", pixmap=raster("logo_text"))


LOGO_URL = "https://www.orvo.example/products"


def title_bar(central):
    bar = widget(central, "QWidget", "headTitleWidget", (0, 0, 960, 24))
    widget(bar, "QPushButton", "closeMainWindow", (936, 0, 24, 24), text="", icon=SVG + "close.svg")
    # Wide enough for the model and serial number the title gets once a tracker is read.
    widget(bar, LBL, "mainTitleWindow", (10, 0, 600, 24), text="Конфигуратор")
    widget(bar, "QPushButton", "minimizeButton", (912, 0, 24, 24), icon=SVG + "uncollapse.svg")


def bottom_bar(central):
    bar = widget(central, "QWidget", "statusWidget", (248, 584, 712, 16))
    widget(bar, LBL, "globalStatusPict", (680, 0, 32, 16), ntext="TextLabel", align=CENTER)
    widget(bar, "QProgressBar", "progressBar", (2, 3, 398, 10),
           props=[("maximum", "number", 1000), ("value", "number", 0), ("textVisible", "bool", False)])
    widget(bar, LBL, "globalStatusText", (400, 0, 280, 16), minsize=(280, 16), maxsize=(280, 16),
           fmt="Qt::PlainText", text="TextLabel", align=CENTER)


# ---------------------------------------------------------------- style sheet
def style_sheet():
    rules = []

    def r(sel, *decls):
        rules.append((sel, decls))

    PT = 'font-family: "PT Sans"'
    r("MainWindow", "background-color: rgb(213, 219, 228)")
    for n in ("fls1ValLabel", "fls1Value", "fls2ValLabel", "fls2Value"):
        r("QLabel#" + n, "font: 14pt", PT, "font-weight: bold")
    dialogs = [
        ("closeDebugFormButton", "debugFormTitleWidget", "debugFormTitleLabel"),
        ("closeSelectDeviceFormButton", "selectDeviceTitleWidget", "selectDeviceFormTitleLabel"),
        ("closeTelEditFormButton", "telEditFormTitleWidget", "telEditFormTitleLabel"),
        ("closeSetupPinFormButton", "setupPinFormTitleWidget", "setupPinFormTitleLabel"),
        ("closeRemoteCfgFormButton", "remoteCfgFormTitleWidget", "remoteCfgFormTitleLabel"),
        ("closeReloadFormButton", "reloadFormTitleWidget", "reloadFormTitleLabel"),
        ("closeEraseMemFormButton", "eraseMemFormTitleWidget", "eraseMemFormTitleLabel"),
        ("closeAuthFormButton", "authFormTitleWidget", "authFormTitleLabel"),
        ("closeStatusCalcButton", "statusCalcTitleWidget", "statusCalcTitleLabel"),
        ("closeAboutFormButton", "aboutFormTitleWidget", "aboutFormTitleLabel"),
        ("closeSecurityFlagsFormButton", "canlogFlagsFormTitleWidget", "securityFlagsFormTitleLabel"),
    ]
    for close, bar, title in dialogs:
        r("QPushButton#" + close, "background-color: rgb(202, 209, 221)", "border: none")
        r("QPushButton#" + close + ":hover", "background-color: rgb(157, 165, 178)", "border: none")
        r("QWidget#" + bar, "border: 1px solid", "border-color: rgb(179, 185, 195)",
          "background-color: rgb(202, 209, 221)")
        r("QWidget#" + title, "font: 13px", PT, "color: rgb(19, 26, 32)")
        if close == "closeStatusCalcButton":
            r("QTableWidget#tableWidget", "font: 12px", PT)
            r("QHeaderView", "font: 13px", PT)
    r("QLabel#globalStatusText", "font: 11px", PT)
    r("QProgressBar#progressBar", "background-color: rgb(202, 209, 221)", "border: 1px solid",
      "border-color: rgb(179, 185, 195)")
    r("QProgressBar#progressBar::chunk", "background-color: rgb(19, 26, 32)")
    r("QWidget#statusWidget", "border: 1px solid", "border-color: rgb(179, 185, 195)",
      "background-color: rgb(202, 209, 221)")
    r("QWidget#headTitleWidget", "background-color: rgb(202, 209, 221)")
    r("QLabel#mainTitleWindow", "font: 13px", PT)
    r("QPushButton#minimizeButton", "background-color: rgb(202, 209, 221)", "border: none")
    r("QPushButton#minimizeButton:hover", "background-color: rgb(157, 165, 178)", "border: none")
    r("QPushButton#closeMainWindow", "background-color: rgb(202, 209, 221)", "border: none")
    r("QPushButton#closeMainWindow:hover", "background-color: rgb(157, 165, 178)", "border: none")
    r("QLabel#logo_text", "background-color: rgb(26, 45, 59)")
    r("QLabel#logo_label", "background-color: rgb(61, 108, 138)")
    r("QWidget#verticalWidget", "background-color: rgb(162, 173, 188)")
    r("QWidget#horizontalWidget", "border: 1px solid", "border-color: rgb(179, 185, 195)",
      "background-color: rgb(202, 209, 221)")
    r("QComboBox", "font: 11px", PT, "border: 1px solid", "border-color: rgb(157, 165, 178)")
    r("QComboBox QAbstractItemView", "font: 11px", PT, "background-color: rgb(157, 165, 178)",
      "selection-background-color: rgb(61, 108, 138)", "show-decoration-selected: 1", "outline: 0")
    r("QComboBox:disabled", "background-color: rgb(213, 219, 228)", "border: 1px solid",
      "border-color: rgb(157, 157, 157)")
    r("QComboBox:on", "background-color: rgb(157, 165, 178)")
    r("QComboBox:hover", "background-color: rgb(157, 165, 178)")
    r("QComboBox::drop-down", "border: none")
    r("QComboBox::down-arrow", "image: url(:/pict/svg/drop_arrow.svg)", "border-color: rgb(27, 34, 40)",
      "border: 2px")
    r("QGroupBox#deviceStatus", "font: bold 13px", PT, "border: none")
    r("QGroupBox#deviceStatus QLabel", "font: 11px", PT)
    r("QStackedWidget QGroupBox", "font: bold 13px", PT, "border: none")
    r("QStackedWidget QCheckBox::indicator:checked:disabled", "image: url(:/pict/svg/chekbox_light_noactive.svg)")
    r("QStackedWidget QCheckBox::indicator:unchecked:disabled", "image: url(:/pict/svg/chekbox_light_noactive.svg)")
    r("QStackedWidget QCheckBox::indicator:unchecked", "image: url(:/pict/svg/chekbox_light.svg)")
    r("QStackedWidget QCheckBox::indicator:checked", "image: url(:/pict/svg/chekbox_light_check.svg)")
    # Radio buttons and check boxes carry their own text: give it the pages' font, not the desktop's.
    r("QStackedWidget QRadioButton", "font: 11px", PT)
    r("QStackedWidget QCheckBox", "font: 11px", PT)
    r("QLineEdit", "font: 13px", PT, "border: 1px solid", "border-color: rgb(157, 165, 178)")
    r("QLineEdit:disabled", "background-color: rgb(213, 219, 228)")
    r("QStackedWidget QLabel", "font: 11px", PT, "border: none")
    r("QStackedWidget QTextEdit", "border: 1px solid", "border-color: rgb(157, 165, 178)")
    r("QStackedWidget QListWidget", "font: 13px", PT, "border: 1px solid", "border-color: rgb(157, 165, 178)")
    r("QStackedWidget QPushButton", "color: rgb(255, 255, 255)", "font: 13px", PT,
      "background-color: rgb(27, 34, 40)", "border: none")
    r("QStackedWidget QPushButton:hover", "background-color: rgb(61, 108, 138)")
    r("QFileDialog QPushButton", "min-width: 81px", "min-height: 23px")
    r("QMessageBox QPushButton", "min-width: 81px", "min-height: 23px")
    r("QMessageBox QPushButton:hover", "background-color: rgb(157, 165, 178)")
    r("QDialog", "background-color: rgb(162, 173, 188)", "font: 12px", PT, "color: rgb(255, 255, 255)")
    r("QDialog QPushButton", "font: 13px", PT, "border: none", "color: rgb(255, 255, 255)",
      "background-color: rgb(27, 34, 40)")
    r("QDialog QPushButton:hover", "color: rgb(255, 255, 255)", "font: 13px", PT,
      "background-color: rgb(61, 108, 138)", "border: none")
    r("QDialog QLabel", "font: 12px", PT)
    r("QDialog QCheckBox", "font: 11px", PT)
    r("QDialog QRadioButton", "font: 11px", PT)
    r("QDialog QCheckBox::indicator:unchecked", "image: url(:/pict/svg/chekbox_light.svg)")
    r("QDialog QCheckBox::indicator:checked", "image: url(:/pict/svg/chekbox_light_check.svg)")
    r("QDialog QGroupBox", "font: bold 13px", PT, "border: none")
    r("QListWidget#terminalMenu", "show-decoration-selected: 1", "font: 13px", PT,
      "background-color: rgb(193, 200, 211)", "border-style: none")
    r("QAbstractItemView#terminalMenu::item", "min-height: 35px", "min-width: 50px")
    r("QListWidget#terminalMenu::item:selected", "background-color: rgb(61, 108, 138)",
      "selection-background-color: rgba(255, 255, 255, 255)", "selection-color: rgb(255, 255, 255)",
      "font-style: bold")
    r("QListWidget#terminalMenu::item:hover", "color: rgb(255, 255, 255)", "font: bold 13px",
      "background-color: rgb(61, 108, 138)", "font-style: bold")
    r("QListWidget#terminalMenu::item:disabled:!selected", "background: transparent")
    # The scroll bar that appears when every row is shown: slim, in the list's
    # colours (MainForm::polishNavigationScrollBar applies it after setupUi).
    nav_bar = "QListWidget#terminalMenu QScrollBar"
    r(nav_bar + ":vertical", "width: 8px", "margin: 0px", "border: none", "background-color: rgb(193, 200, 211)")
    r(nav_bar + "::handle:vertical", "min-height: 30px", "border-radius: 3px", "margin: 0px 1px",
      "background-color: rgb(157, 165, 178)")
    r(nav_bar + "::handle:vertical:hover", "background-color: rgb(61, 108, 138)")
    for part in ("add-line", "sub-line"):
        r(nav_bar + "::%s:vertical" % part, "height: 0px", "border: none")
    for part in ("up-arrow", "down-arrow"):
        r(nav_bar + "::%s:vertical" % part, "height: 0px", "width: 0px", "image: none")
    for part in ("add-page", "sub-page"):
        r(nav_bar + "::%s:vertical" % part, "background: none")
    for name, pict in (("statusCalcButton", "calculator"), ("checkUpdatesButton", "updates"),
                       ("helpButton", "help"), ("aboutButton", "information"),
                       ("refreshButton", "refresh"), ("writeConfigButton", "terminal_write"),
                       ("readConfigButton", "terminal_read"), ("saveFileButton", "save"),
                       ("openFileButton", "open"), ("remCfgButton", "remoteconfig")):
        r("QPushButton#" + name, "background-image: url(%s)" % raster(pict),
          "background-repeat: none", "background-position: center",
          "background-color: rgb(162, 173, 188)", "border: none")
        r("QPushButton#" + name + ":hover", "background-image: url(%s)" % raster(pict + "_light"),
          "background-repeat: none", "background-position: center",
          "background-color: rgb(61, 108, 138)", "border: none")
    bg = ("background-repeat: none", "background-position: center")
    r("QPushButton#updateFwButton", "background-image: url(%s)" % raster("update_firmware_dark"), *bg,
      "background-color: rgb(140, 147, 153)", "border: none")
    r("QPushButton#updateFwButton:disabled", "background-image: url(%s)" % raster("update_firmware_dark"), *bg,
      "background-color: rgb(202, 209, 221)", "border: none")
    r("QPushButton#updateFwButton:hover", "background-image: url(%s)" % raster("update_firmware_light"), *bg,
      "background-color: rgb(19, 26, 32)")
    for name, pict in (("eraseMemButton", "clean_memory"), ("restartButton", "restart")):
        r("QPushButton#" + name, "background-image: url(%s)" % raster(pict + "_dark"), *bg,
          "background-color: rgb(202, 209, 221)", "border: none")
        r("QPushButton#" + name + ":hover", "background-image: url(%s)" % raster(pict + "_light"), *bg,
          "background-color: rgb(19, 26, 32)")

    out = []
    import re
    for sel, decls in rules:
        for d in decls:
            for path in re.findall(r"url\((:[^)]*)\)", d):
                RESOURCE_PATHS.add(path)
        out.append(sel + " {\n" + "".join("\t%s;\n" % d for d in decls) + "}")
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------- assembly
def build(later_pages_file=None, explicit=False):
    if later_pages_file:
        # parse before anything is written: the source may be the output file itself
        later_pages_file = ET.parse(later_pages_file)
    ui = ET.Element("ui", {"version": "4.0"})
    ET.SubElement(ui, "class").text = "MainWindow"
    win = ET.SubElement(ui, "widget", {"class": "QMainWindow", "name": "MainWindow"})
    prop(win, "geometry", "rect", (0, 0, 960, 600))
    prop(win, "minimumSize", "size", (960, 600))
    prop(win, "maximumSize", "size", (960, 600))
    prop(win, "windowTitle", "string", "Конфигуратор")
    prop(win, "documentMode", "bool", True)
    prop(win, "dockOptions", "set", "QMainWindow::AllowTabbedDocks|QMainWindow::AnimatedDocks")
    central = widget(win, "QWidget", "centralWidget")
    stack = widget(central, "QStackedWidget", "stackedWidget", (250, 195, 711, 386),
                   props=[("frameShape", "enum", "QFrame::Box")], current=4)
    for build_page in (status_page, gps_page, io_page, sim_page, server_page,
                       one_wire_page, interfaces_page, rs485_page):
        build_page(stack)
    custom = []
    page(stack, "blankPage")  # the calibration group row shows an empty page
    spliced = splice_later_pages(stack, later_pages_file) if later_pages_file else None
    if spliced is None:
        if explicit:
            sys.exit("the page file does not hold pages %s in this order" % LATER_PAGES)
        for name in LATER_PAGES:
            page(stack, name)
    else:
        custom = spliced
    status_strip(central)
    tool_column(central)
    navigation(central)
    top_panel(central)
    title_bar(central)
    bottom_bar(central)
    if custom:
        cw = ET.SubElement(ui, "customwidgets")
        for c in custom:
            cw.append(c)
    res = ET.SubElement(ui, "resources")
    ET.SubElement(res, "include", {"location": QRC})
    ET.SubElement(ui, "connections")
    return ui


def splice_later_pages(stack, path):
    """Moves pages 9 to 20 of another form file into our stack, renaming captions that would clash."""
    other = path.getroot()
    other_stack = None
    for w in other.iter("widget"):
        if w.get("name") == "stackedWidget":
            other_stack = w
            break
    if other_stack is None:
        sys.exit("no stackedWidget in the page source")
    # The pages come either from the second page file or, once that has been
    # spliced in, from the form itself, so the frame can be regenerated.
    pages = [w for w in other_stack.findall("widget") if w.get("name") in LATER_PAGES]
    got = [p.get("name") for p in pages]
    if got != LATER_PAGES:
        return None
    taken = set(NAMES)
    renames = {}
    for p in pages:
        for el in p.iter():
            if el.tag not in ("widget", "layout", "spacer", "action"):
                continue
            n = el.get("name")
            if n in taken:
                if not n.startswith("label"):
                    sys.exit("object name %s used on both sides" % n)
                _label_no[0] += 1
                new = "label_%d" % _label_no[0]
                while new in taken:
                    _label_no[0] += 1
                    new = "label_%d" % _label_no[0]
                renames[n] = new
                el.set("name", new)
                n = new
            taken.add(n)
            NAMES.append(n)
        for el in p.iter():
            # pictures a page's widgets get when the page is first shown (MainForm::loadPagePictures)
            if el.tag == "property" and el.get("name") in ("deferredPixmap", "deferredIcon"):
                RESOURCE_PATHS.add(el.find("string").text.strip())
            if el.tag == "iconset" or el.tag == "pixmap":
                if el.get("resource"):
                    el.set("resource", QRC)
                for sub in [el] + list(el):
                    if sub.text and sub.text.strip().startswith(":/"):
                        RESOURCE_PATHS.add(sub.text.strip())
        stack.append(p)
    if renames:
        print("renamed captions of the second page file:", renames, file=sys.stderr)
    cws = other.find("customwidgets")
    return list(cws) if cws is not None else []


def indent(elem, level=0):
    pad = "\n" + " " * level
    if len(elem):
        if not elem.text or not elem.text.strip():
            elem.text = pad + " "
        for child in elem:
            indent(child, level + 1)
        if not child.tail or not child.tail.strip():
            child.tail = pad
    if level and (not elem.tail or not elem.tail.strip()):
        elem.tail = pad


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    later = None
    args = sys.argv[1:]
    if args and args[0] == "--splice":
        later = args[1]
        args = args[2:]
    out = args[0] if args else os.path.join(root, "src/app/form/mainwindow.ui")
    explicit = later is not None
    if later is None and os.path.exists(out):
        later = out  # keep the later pages the form already holds
    ui = build(later, explicit)
    dup = {n for n in NAMES if NAMES.count(n) > 1}
    if dup:
        sys.exit("duplicate object names: %s" % sorted(dup))
    indent(ui)
    data = '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(ui, encoding="unicode") + "\n"
    with open(out, "w", encoding="utf-8") as f:
        f.write(data)
    with open(os.path.join(os.path.dirname(out), "mainwindow.qss"), "w", encoding="utf-8") as f:
        f.write(style_sheet())
    if os.environ.get("LIST_RESOURCES"):
        for p in sorted(RESOURCE_PATHS):
            print(p)


if __name__ == "__main__":
    main()
