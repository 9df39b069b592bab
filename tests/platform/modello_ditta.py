# Makes a firm's own template as a spreadsheet program saves it:
#   modello_ditta.py FILE CELL...
# CELL is [Sheet!]A1=text or [Sheet!]A1==formula; a formula is saved with the result
# its program computed on the empty template, 0, and listed in the order of
# calculation (calcChain) as Excel saves it. Sheet "Foglio1" comes first, the
# others in the order named. Rows 2-50 of Foglio1, columns A-D, carry a thin border
# and a yellow fill on empty cells.
import re
import sys
import zipfile
from xml.sax.saxutils import escape

file, specifiche = sys.argv[1], sys.argv[2:]
fogli = {"Foglio1": {}}
for s in specifiche:
    foglio, cella = ("Foglio1", s) if "!" not in s.split("=")[0] else s.split("!", 1)
    rif, valore = cella.split("=", 1)
    fogli.setdefault(foglio, {})[rif] = valore
for r in range(2, 51):
    for c in "ABCD":
        fogli["Foglio1"].setdefault(f"{c}{r}", None)

testi = []
catena = []


def cella(rif, valore):
    if valore is None:
        return f'<c r="{rif}" s="1"/>'
    stile = ' s="1"' if rif in bordate else ""
    if valore.startswith("="):
        catena.append(f'<c r="{rif}" i="{n}"/>')
        return f'<c r="{rif}"{stile}><f>{escape(valore[1:])}</f><v>0</v></c>'
    testi.append(valore)
    return f'<c r="{rif}"{stile} t="s"><v>{len(testi) - 1}</v></c>'


def ordine(rif):
    lettere, numero = re.match(r"([A-Z]+)(\d+)", rif).groups()
    colonna = 0
    for l in lettere:
        colonna = colonna * 26 + ord(l) - 64
    return int(numero), colonna


NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
NSR = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml"
with zipfile.ZipFile(file, "w", zipfile.ZIP_DEFLATED) as z:
    parti = []
    for n, (nome, celle) in enumerate(fogli.items(), 1):
        bordate = {f"{c}{r}" for r in range(2, 51) for c in "ABCD"} if nome == "Foglio1" else set()
        righe = {}
        for rif in sorted(celle, key=ordine):
            righe.setdefault(ordine(rif)[0], []).append(cella(rif, celle[rif]))
        dati = "".join(f'<row r="{r}">{"".join(c)}</row>' for r, c in sorted(righe.items()))
        parti.append((n, nome))
        z.writestr(f"xl/worksheets/sheet{n}.xml",
                   f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet {NS} {NSR}>'
                   f'<sheetData>{dati}</sheetData></worksheet>')
    z.writestr("xl/sharedStrings.xml",
               f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst {NS} count="{len(testi)}" '
               f'uniqueCount="{len(testi)}">' + "".join(f"<si><t>{escape(t)}</t></si>" for t in testi) + "</sst>")
    z.writestr("xl/styles.xml",
               f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<styleSheet {NS}>'
               '<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>'
               '<fills count="3"><fill><patternFill patternType="none"/></fill>'
               '<fill><patternFill patternType="gray125"/></fill>'
               '<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/>'
               '</patternFill></fill></fills>'
               '<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>'
               '<border><left style="thin"/><right style="thin"/><top style="thin"/><bottom style="thin"/>'
               '<diagonal/></border></borders>'
               '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
               '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
               '<xf numFmtId="0" fontId="0" fillId="2" borderId="1" xfId="0" applyBorder="1" applyFill="1">'
               '<alignment vertical="top"/></xf></cellXfs>'
               '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
               "</styleSheet>")
    fogliXml = "".join(f'<sheet name="{escape(nome)}" sheetId="{n}" r:id="rId{n}"/>' for n, nome in parti)
    z.writestr("xl/workbook.xml",
               f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook {NS} {NSR}>'
               f'<workbookPr/><sheets>{fogliXml}</sheets><calcPr iterateCount="100"/></workbook>')
    rels = "".join(f'<Relationship Id="rId{n}" Type="{REL}/worksheet" Target="worksheets/sheet{n}.xml"/>'
                   for n, _ in parti)
    k = len(parti)
    rels += (f'<Relationship Id="rId{k + 1}" Type="{REL}/styles" Target="styles.xml"/>'
             f'<Relationship Id="rId{k + 2}" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>')
    tipi = ""
    if catena:
        z.writestr("xl/calcChain.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   f'<calcChain {NS}>{"".join(catena)}</calcChain>')
        rels += f'<Relationship Id="rId{k + 3}" Type="{REL}/calcChain" Target="calcChain.xml"/>'
        tipi = f'<Override PartName="/xl/calcChain.xml" ContentType="{CT}.calcChain+xml"/>'
    z.writestr("xl/_rels/workbook.xml.rels",
               '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships '
               f'xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rels}</Relationships>')
    z.writestr("_rels/.rels",
               '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships '
               'xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    override = "".join(f'<Override PartName="/xl/worksheets/sheet{n}.xml" ContentType="{CT}.worksheet+xml"/>'
                       for n, _ in parti)
    z.writestr("[Content_Types].xml",
               '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types '
               'xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               f'<Override PartName="/xl/workbook.xml" ContentType="{CT}.sheet.main+xml"/>{override}'
               f'<Override PartName="/xl/styles.xml" ContentType="{CT}.styles+xml"/>'
               f'<Override PartName="/xl/sharedStrings.xml" ContentType="{CT}.sharedStrings+xml"/>{tipi}</Types>')
