# Prints the cells of a sheet of a workbook as JSON lines, read by openpyxl:
# row, column, kind (s text, d date, n number), value, number format, left border
# style and fill colour ("" when none).
import json
import sys
import openpyxl

with open(sys.argv[1], "rb") as f:
    libro = openpyxl.load_workbook(f)
foglio = libro[sys.argv[2] if len(sys.argv) > 2 else "Foglio1"]
for riga in foglio.iter_rows():
    for c in riga:
        if c.value is None:
            continue
        valore = c.value
        if c.data_type == "d":
            valore = valore.strftime("%Y-%m-%d %H:%M:%S")
        bordo = c.border.left.style or ""
        riempimento = c.fill.fgColor.rgb if c.fill.fill_type == "solid" else ""
        print(json.dumps([c.row, c.column, c.data_type, valore, c.number_format, bordo, riempimento]))
