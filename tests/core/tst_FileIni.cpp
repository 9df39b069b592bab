/*
 * Checks how INI files are read and written, mostly by comparing the bytes on disk with the exact
 * bytes expected. Each test writes a small file into a temporary folder, calls FileIni or the
 * wrappers LeggiIni and ScriviIni, then reads the file back. Reading ignores the case of sections
 * and keys, and the wrapper cuts values at 57 characters. Writing must leave the other lines, the
 * line ends and the character set as they were. Input that would break the line structure is
 * refused with the file untouched.
 */
#include "core/Variabili.h"
#include "platform/FileIni.h"

#include <QtTest>
#include <sys/stat.h>

namespace {

// Returns the raw bytes, line ends included. A file that cannot be opened gives an empty array,
// just like an empty file.
QByteArray contenuto(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Opening with WriteOnly replaces what was there. Without the Text flag the line ends reach the
// disk exactly as given, which the byte comparisons depend on.
void scriviFile(const QString &file, const QByteArray &dati)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

} // namespace

class TestFileIni : public QObject {
    Q_OBJECT

    QTemporaryDir cartella;
    // The folder is shared by the tests of this class, so a file left by one is still there for
    // the next. Each test therefore uses its own name or rewrites the file first.
    QString file(const QString &nome) const { return cartella.filePath(nome); }

    // As a Windows program writes it: CRLF, mixed case, blanks, quotes, a comment.
    const QByteArray windows = "; scritto da Windows\r\n"
                               "[Rivenditore]\r\n"
                               "Rivenditore = Assistenza Caldaie Rossi & Figli S.n.c. - Via Roma 1, Milano (MI)\r\n"
                               "Telefono=\"02 1234567\"\r\n"
                               "\r\n"
                               "[Programma]\r\n"
                               "Versione=2.0.9\r\n";

private slots:
    void leggeComeWindows_data()
    {
        QTest::addColumn<QString>("sezione");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("atteso");
        // The stored value has 65 characters; the first 57 end in the middle of "Milano".
        QTest::newRow("tagliato a 57") << "Rivenditore" << "Rivenditore"
                                       << "Assistenza Caldaie Rossi & Figli S.n.c. - Via Roma 1, Mil";
        QTest::newRow("sezione e chiave senza maiuscole") << "RIVENDITORE" << "rivenditore"
                                                          << "Assistenza Caldaie Rossi & Figli S.n.c. - Via Roma 1, Mil";
        QTest::newRow("virgolette tolte") << "rivenditore" << "TELEFONO" << "02 1234567";
        QTest::newRow("altra sezione") << "programma" << "versione" << "2.0.9";
        // The key exists, but under Rivenditore: the search stops at the limits of the requested
        // section and gives an empty text.
        QTest::newRow("chiave di altra sezione") << "Programma" << "Telefono" << "";
        QTest::newRow("sezione assente") << "Nessuna" << "Versione" << "";
        QTest::newRow("chiave assente") << "Programma" << "Nessuna" << "";
    }
    void leggeComeWindows()
    {
        QFETCH(QString, sezione);
        QFETCH(QString, chiave);
        QFETCH(QString, atteso);
        scriviFile(file("Rivenditore.ini"), windows);
        QCOMPARE(LeggiIni(file("Rivenditore.ini"), sezione, chiave), atteso);
    }

    void lunghezzaDiLettura()
    {
        scriviFile(file("Rivenditore.ini"), windows);
        const QString intero = QStringLiteral(
            "Assistenza Caldaie Rossi & Figli S.n.c. - Via Roma 1, Milano (MI)");
        // A length of -1 means no limit, so the 65 characters come back whole, where LeggiIni
        // would give 57.
        QCOMPARE(FileIni::leggi(file("Rivenditore.ini"), "Rivenditore", "Rivenditore", {}, -1), intero);
        QCOMPARE(FileIni::leggi(file("Rivenditore.ini"), "Rivenditore", "Rivenditore", {}, 10), intero.left(10));
        // The fourth argument is what a missing key returns.
        QCOMPARE(FileIni::leggi(file("Rivenditore.ini"), "Rivenditore", "Assente", "nessuno"), QStringLiteral("nessuno"));
    }

    void fileAssente()
    {
        QCOMPARE(LeggiIni(file("nessuno.ini"), "Rivenditore", "Rivenditore"), QString());
    }

    void scritturaTieneLeAltreRighe()
    {
        const QString f = file("Scambio.ini");
        scriviFile(f, windows);
        // Replacing a key keeps its spelling and every other line as it was.
        QVERIFY(FileIni::scrivi(f, "PROGRAMMA", "versione", "2.1.0"));
        // The expected bytes are built up step by step: each write below adds its change to the
        // result of the one before, so the order of the steps matters.
        QByteArray atteso = windows;
        atteso.replace("Versione=2.0.9", "Versione=2.1.0");
        QCOMPARE(contenuto(f), atteso);

        // A new key goes at the end of its section, before the blank line.
        QVERIFY(FileIni::scrivi(f, "rivenditore", "Fax", "02 7654321"));
        // The new line goes after the last key of the section and uses CRLF like the rest. The
        // quotes around the telephone number stay.
        atteso.replace("\"02 1234567\"\r\n", "\"02 1234567\"\r\nFax=02 7654321\r\n");
        QCOMPARE(contenuto(f), atteso);

        // A new section at the end of the file.
        QVERIFY(FileIni::scrivi(f, "Cliente", "Codice", "C001"));
        // The new section is set off from the previous one by a blank line.
        atteso += "\r\n[Cliente]\r\nCodice=C001\r\n";
        QCOMPARE(contenuto(f), atteso);

        QCOMPARE(LeggiIni(f, "cliente", "codice"), QStringLiteral("C001"));
        QCOMPARE(LeggiIni(f, "Programma", "Versione"), QStringLiteral("2.1.0"));
        QCOMPARE(LeggiIni(f, "Rivenditore", "Telefono"), QStringLiteral("02 1234567"));
    }

    void scritturaCreaIlFile()
    {
        const QString f = file("Programma.inf");
        // The file must not exist, so that the first ScriviIni has to create both it and the
        // section.
        QFile::remove(f);
        ScriviIni(f, "Programma", "NomeEseguibile", "Brevanto");
        ScriviIni(f, "Programma", "Versione", "2.1.0");
        QCOMPARE(contenuto(f), QByteArray("[Programma]\r\nNomeEseguibile=Brevanto\r\nVersione=2.1.0\r\n"));
        // A value over 57 characters is written whole and read back cut.
        const QString lungo(60, u'x');
        ScriviIni(f, "Programma", "Lungo", lungo);
        QCOMPARE(LeggiIni(f, "Programma", "Lungo"), lungo.left(57));
        QCOMPARE(FileIni::leggi(f, "Programma", "Lungo", {}, -1), lungo);
    }

    // The whole file in one write; nothing written when it already holds the same.
    void fileInteroSoloSeCambiato()
    {
        const QString f = file("Intero.inf");
        // The old content has two sections and a comment. None of it may survive, as scriviFile
        // replaces the file and does not merge.
        scriviFile(f, windows);
        // A list of pairs and not a map, because the keys must appear in the file in this order.
        const QList<QPair<QString, QString>> chiavi = {{"Programma", "Brevanto"}, {"Versione", "2.1.0"}};
        QVERIFY(FileIni::scriviFile(f, "Programma", chiavi));
        const QByteArray atteso("[Programma]\r\nProgramma=Brevanto\r\nVersione=2.1.0\r\n");
        QCOMPARE(contenuto(f), atteso);
        // Unchanged: the file is not replaced (a replacement is a new file).
        struct stat prima {}, dopo {};
        QCOMPARE(::stat(QFile::encodeName(f).constData(), &prima), 0);
        QVERIFY(FileIni::scriviFile(f, "Programma", chiavi));
        QCOMPARE(::stat(QFile::encodeName(f).constData(), &dopo), 0);
        // The same inode means the same file: writing identical content did not replace it.
        QCOMPARE(dopo.st_ino, prima.st_ino);
        QVERIFY(FileIni::scriviFile(f, "Programma", {{"Programma", "Brevanto"}, {"Versione", "2.2.0"}}));
        QCOMPARE(FileIni::leggi(f, "Programma", "Versione"), QStringLiteral("2.2.0"));
        // One bad value makes the whole write fail, and the next line shows that the former
        // content, 2.2.0, is still there.
        QVERIFY(!FileIni::scriviFile(f, "Programma", {{"Versione", "a\nb"}}));
        QCOMPARE(FileIni::leggi(f, "Programma", "Versione"), QStringLiteral("2.2.0"));
    }

    void fileConSoloLF()
    {
        const QString f = file("unix.ini");
        // The last line has no line end. One must be added before the new key, or the result would
        // be "x=1y=2"; and it must be LF, as in the rest of the file.
        scriviFile(f, "[A]\nx=1");
        QVERIFY(FileIni::scrivi(f, "a", "y", "2"));
        QCOMPARE(contenuto(f), QByteArray("[A]\nx=1\ny=2\n"));
    }

    void rifiutaCapoRiga_data()
    {
        QTest::addColumn<QString>("sezione");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("valore");
        QTest::newRow("LF nel valore") << "A" << "x" << "uno\ndue";
        QTest::newRow("CR nel valore") << "A" << "x" << "uno\rdue";
        QTest::newRow("capo riga nella chiave") << "A" << "x\ny" << "1";
        // Written as it is, this name would end the first header early and open a section B.
        QTest::newRow("capo riga nella sezione") << "A\n[B]" << "x" << "1";
        // The line would become "x=y=1", which reads back as key x with the value "y=1".
        QTest::newRow("uguale nella chiave") << "A" << "x=y" << "1";
        QTest::newRow("chiave vuota") << "A" << "" << "1";
    }
    void rifiutaCapoRiga()
    {
        QFETCH(QString, sezione);
        QFETCH(QString, chiave);
        QFETCH(QString, valore);
        const QString f = file("rifiuto.ini");
        scriviFile(f, "[A]\r\nx=1\r\n");
        QVERIFY(!FileIni::scrivi(f, sezione, chiave, valore));
        QCOMPARE(contenuto(f), QByteArray("[A]\r\nx=1\r\n"));
    }

    void fileAnsi()
    {
        // Latin-1 from a Windows program stays Latin-1.
        const QString f = file("ansi.ini");
        // The bytes E0 and EC are à and ì in Latin-1 and are not valid UTF-8 in these places, so
        // the reader has to recognise the encoding.
        scriviFile(f, "[Cliente]\r\nCitt\xE0=Forl\xEC\r\n");
        QCOMPARE(LeggiIni(f, "cliente", QStringLiteral("città")), QStringLiteral("Forlì"));
        QVERIFY(FileIni::scrivi(f, "Cliente", "Via", QStringLiteral("Più")));
        // The added ù is the single byte F9; in UTF-8 it would take two bytes and the file would
        // mix encodings.
        QCOMPARE(contenuto(f), QByteArray("[Cliente]\r\nCitt\xE0=Forl\xEC\r\nVia=Pi\xF9\r\n"));
    }

    void cartellaAssente()
    {
        QVERIFY(!FileIni::scrivi(file("manca/x.ini"), "A", "x", "1"));
    }
};

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFileIni)
#include "tst_FileIni.moc"
