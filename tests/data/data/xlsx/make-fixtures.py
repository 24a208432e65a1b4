#!/usr/bin/python3
"""Makes the workbook fixtures of the data tests and captures what LibreOffice Calc shows of them.

Run from this folder: ./make-fixtures.py   (Debian python3-openpyxl 3.0.9, libreoffice-calc 7.4)
1. openpyxl-goods.xlsx: written by openpyxl; its formulas carry no stored value.
2. libreoffice-goods.xlsx: that workbook opened and saved again by LibreOffice Calc
   (soffice --headless --convert-to xlsx), which calculates the formulas and stores their values.
3. libreoffice-goods-<sheet>.csv: every sheet of (2) as LibreOffice shows it in ru-RU
   (soffice --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1,,1049,true,true,true,false,false,-1"),
   with the profile's locale set to ru-RU: the expected texts of the tests, captured once and kept.
"""
import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl

ROUBLES = '#,##0.00\\ [$₽-419]'
RUB_WORD = '#,##0" руб."'
REGISTRY = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>ru-RU</value></prop></item>
</oor:items>
"""


def goods():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Товары"
    sheet.append(["Артикул", "Наименование", "Поступление", "Время", "Цена", "Скидка", "Итого", "В наличии",
                  "Штрихкод", "Вес, кг"])
    rows = [
        ("A-001", "Футболка хлопковая", datetime.date(2024, 3, 5), datetime.time(6, 30), 1234.5, 0.15, True,
         4607001234567, 0.25),
        ("A-002", "Носки «Зима»", datetime.date(1999, 12, 31), datetime.time(23, 59, 59), 89.9, 0.125, False,
         4607001234574, 1.5),
        ("A-003", "Шапка", datetime.date(2024, 2, 29), datetime.time(12, 0), 2.675, 0, True, 4607001234581, 12),
        ("A-004", "Перчатки", datetime.date(2030, 1, 1), datetime.time(0, 0, 30), -15, 1, False, 4607001234598,
         1234567.891),
    ]
    for number, (article, name, day, clock, price, discount, stocked, code, weight) in enumerate(rows, start=2):
        sheet.append([article, name, day, clock, price, discount, f"=E{number}*(1-F{number})", stocked, code, weight])
        sheet[f"C{number}"].number_format = "dd.mm.yyyy"
        sheet[f"D{number}"].number_format = "hh:mm:ss"
        sheet[f"E{number}"].number_format = ROUBLES
        sheet[f"F{number}"].number_format = "0.0%"
        sheet[f"G{number}"].number_format = RUB_WORD
        sheet[f"I{number}"].number_format = "0"
        sheet[f"J{number}"].number_format = "#,##0.000"
    totals = book.create_sheet("Итоги")
    totals.append(["Показатель", "Значение"])
    totals.append(["Сумма цен", "=SUM(Товары!E2:E5)"])
    totals.append(["Доля в наличии", "=COUNTIF(Товары!H2:H5,TRUE)/COUNT(Товары!E2:E5)"])
    totals.append(["Ошибка", "=1/0"])
    totals.append(["Текст формулой", '="Итого: "&TEXT(SUM(Товары!E2:E5),"0")'])
    totals.append(["Проверено", True])
    totals["B2"].number_format = ROUBLES
    totals["B3"].number_format = "0.00%"
    book.create_sheet("Пустой")
    return book


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    goods().save(os.path.join(here, "openpyxl-goods.xlsx"))
    with tempfile.TemporaryDirectory() as work:
        profile = f"-env:UserInstallation=file://{work}/profile"
        # A fresh profile whose locale setting is ru-RU: LibreOffice formats numbers for it.
        os.makedirs(os.path.join(work, "profile", "user"))
        with open(os.path.join(work, "profile", "user", "registrymodifications.xcu"), "w", encoding="utf-8") as xcu:
            xcu.write(REGISTRY)
        shutil.copy(os.path.join(here, "openpyxl-goods.xlsx"), os.path.join(work, "libreoffice-goods.xlsx"))
        out = os.path.join(work, "out")
        subprocess.run(["soffice", profile, "--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir",
                        out, os.path.join(work, "libreoffice-goods.xlsx")], check=True)
        shutil.copy(os.path.join(out, "libreoffice-goods.xlsx"), here)
        subprocess.run(["soffice", profile, "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,1049,true,true,true,false,false,-1",
                        "--outdir", here, os.path.join(here, "libreoffice-goods.xlsx")], check=True)


if __name__ == "__main__":
    main()
