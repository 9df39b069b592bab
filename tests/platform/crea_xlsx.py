# Makes a test workbook: crea_xlsx.py FILE SHEET FILLED [DATEFORMAT]
# A sheet "Altro" first, then SHEET with B1 "Intestazione" and column A filled
# with "pieno" in the first FILLED rows; DATEFORMAT, when given, formats column B.
import sys
import openpyxl
from openpyxl.styles import NamedStyle

file, foglio, piene = sys.argv[1], sys.argv[2], int(sys.argv[3])
libro = openpyxl.Workbook()
libro.active.title = "Altro"
libro.active["A1"] = "altro foglio"
f = libro.create_sheet(foglio)
f["B1"] = "Intestazione"
for r in range(1, piene + 1):
    f.cell(row=r, column=1, value="pieno")
if len(sys.argv) > 4:
    f.column_dimensions["B"].number_format = sys.argv[4]
with open(file, "wb") as uscita:
    libro.save(uscita)
