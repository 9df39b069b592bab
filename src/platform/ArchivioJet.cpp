#include "platform/ArchivioJet.h"

#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>

#include <vector>

bool RigaJet::contiene(const QString &campo) const
{
    for (const auto &[nome, v] : valori)
        if (nome.compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant RigaJet::valore(const QString &campo) const
{
    for (const auto &[nome, v] : valori)
        if (nome.compare(campo, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QStringList RigaJet::campi() const
{
    QStringList nomi;
    for (const auto &[nome, v] : valori)
        nomi << nome;
    return nomi;
}

struct ArchivioJet::Dati {
    MdbHandle *mdb = nullptr;
    QString file;
    quint32 pagine = 0;   // whole pages in the file
};

namespace {

// The library reads a page past the end of a cut file as a page of zeros, and half a
// page with the rest of its buffer left over from the page before, and goes on with a
// warning on stderr at most: every page a table's rows are read from is checked here
// first, so that a damaged file is refused instead of read in part.
QString paginaSbagliata(MdbHandle *mdb, MdbTableDef *t, quint32 pagine)
{
    const auto proprietaria = quint32(t->entry->table_pg);
    gint32 precedente = 0;
    for (;;) {
        const gint32 pagina = mdb_map_find_next(mdb, t->usage_map, guint(t->map_sz), guint32(precedente));
        if (pagina < 0)
            return QStringLiteral("la mappa delle pagine non è leggibile");
        if (pagina <= precedente)
            return {};
        if (quint32(pagina) >= pagine)
            return QStringLiteral("la pagina %1 manca").arg(pagina);
        // Rows are on data pages; an index page of the same table holds none but is
        // no damage either.
        const bool letta = mdb_read_pg(mdb, gulong(pagina)) == mdb->fmt->pg_size;
        const int tipo = mdb->pg_buf[0];
        if (!letta || (tipo != MDB_PAGE_DATA && tipo != MDB_PAGE_INDEX && tipo != MDB_PAGE_LEAF)
            || quint32(mdb_get_int32(mdb->pg_buf, 4)) != proprietaria)
            return QStringLiteral("la pagina %1 non è della tabella").arg(pagina);
        precedente = pagina;
    }
}

// A memo or OLE value kept on pages of its own: its first page must be in the file.
bool valoreFuori(const MdbField &campo, int tipo, quint32 pagine)
{
    if ((tipo != MDB_MEMO && tipo != MDB_OLE) || campo.is_null || campo.siz < MDB_MEMO_OVERHEAD)
        return false;
    auto *v = static_cast<unsigned char *>(campo.value);
    if (v[3] & 0x80)   // the value stands in the row itself
        return false;
    const quint32 pagina = quint32(mdb_get_int32(v, 4)) >> 8;
    return pagina == 0 || pagina >= pagine;
}

} // namespace

ArchivioJet::ArchivioJet(int lunghezzaMassima) : m_lunghezzaMassima(lunghezzaMassima), d(std::make_unique<Dati>()) {}

ArchivioJet::~ArchivioJet() { chiudi(); }

void ArchivioJet::chiudi()
{
    if (d->mdb)
        mdb_close(d->mdb);
    d->mdb = nullptr;
}

bool ArchivioJet::apri(const QString &file)
{
    chiudi();
    if (!QFileInfo(file).isFile()) {
        m_errore = QStringLiteral("file non trovato: %1").arg(file);
        return false;
    }
    // The library decodes Jet 4's UCS-2 text into UTF-8 by itself; older files
    // are in the Windows code page of Italian systems.
    qputenv("MDB_JET3_CHARSET", "CP1252");
    d->mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!d->mdb || !mdb_read_catalog(d->mdb, MDB_TABLE)) {
        chiudi();
        m_errore = QStringLiteral("il file %1 non è un archivio leggibile").arg(file);
        return false;
    }
    // The engine writes whole pages only: anything else is a file cut short.
    const qint64 dimensione = QFileInfo(file).size();
    const qint64 pagina = d->mdb->fmt->pg_size;
    if (pagina <= 0 || dimensione % pagina != 0) {
        chiudi();
        m_errore = QStringLiteral("il file %1 è danneggiato: l'ultima pagina è incompleta").arg(file);
        return false;
    }
    d->file = file;
    d->pagine = quint32(dimensione / pagina);
    // One byte of the buffer holds the end of the text.
    mdb_set_bind_size(d->mdb, size_t(m_lunghezzaMassima) + 1);
    return true;
}

bool ArchivioJet::righe(const QString &tabella, const std::function<bool(const RigaJet &)> &perRiga)
{
    if (!d->mdb) {
        m_errore = QStringLiteral("archivio non aperto");
        return false;
    }
    QByteArray nome = tabella.toUtf8();
    MdbTableDef *t = nullptr;
    // Table names are matched without regard to case, as the engine does.
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto *voce = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (voce->object_type == MDB_TABLE && QString::fromUtf8(voce->object_name).compare(tabella, Qt::CaseInsensitive) == 0) {
            nome = QByteArray(voce->object_name);
            t = mdb_read_table(voce);
            break;
        }
    }
    if (!t) {
        m_errore = QStringLiteral("tabella %1 mancante").arg(tabella);
        return false;
    }
    mdb_read_columns(t);
    auto danneggiato = [&](const QString &perche) {
        m_errore = QStringLiteral("il file %1 è danneggiato: tabella %2, %3").arg(d->file, tabella, perche);
        mdb_free_tabledef(t);
        return false;
    };
    if (const QString perche = paginaSbagliata(d->mdb, t, d->pagine); !perche.isEmpty())
        return danneggiato(perche);
    mdb_rewind_table(t);
    const int colonne = int(t->num_cols);
    std::vector<std::vector<char>> buffer(colonne, std::vector<char>(d->mdb->bind_size));
    std::vector<int> lunghezze(colonne, 0);
    QStringList nomi;
    std::vector<int> tipi;
    for (int c = 0; c < colonne; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, c));
        nomi << QString::fromUtf8(col->name);
        tipi.push_back(col->col_type);
        mdb_bind_column(t, c + 1, buffer[c].data(), &lunghezze[c]);
    }
    std::vector<MdbField> campi(colonne > 0 ? colonne : 1);
    bool continua = true;
    unsigned lette = 0;
    while (continua && mdb_fetch_row(t)) {
        ++lette;
        // Null and empty text bind alike: the row's null mask tells them apart.
        std::vector<bool> nullo(colonne, false);
        int inizio = 0;
        size_t dimensione = 0;
        if (mdb_find_row(d->mdb, int(t->cur_row) - 1, &inizio, &dimensione) != 0)
            return danneggiato(QStringLiteral("una riga non è leggibile"));
        const int n = mdb_crack_row(t, inizio & 0x1fff, dimensione, campi.data());
        for (int i = 0; i < n && i < colonne; ++i) {
            const int c = campi[i].colnum;
            if (c < 0 || c >= colonne)
                continue;
            nullo[c] = campi[i].is_null;
            if (valoreFuori(campi[i], tipi[c], d->pagine))
                return danneggiato(QStringLiteral("il campo %1 rimanda a una pagina che manca").arg(nomi[c]));
        }
        RigaJet riga;
        for (int c = 0; c < colonne; ++c) {
            QVariant v;
            // A buffer filled to the end may hold a value the library cut.
            if (lunghezze[c] >= m_lunghezzaMassima) {
                m_errore = QStringLiteral("il campo %1 della tabella %2 contiene un valore troppo lungo").arg(nomi[c], tabella);
                mdb_free_tabledef(t);
                return false;
            }
            if (!nullo[c]) {
                const QString testo = QString::fromUtf8(buffer[c].data(), lunghezze[c]);
                switch (tipi[c]) {
                case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_BOOL:
                    v = testo.toLongLong();
                    break;
                case MDB_FLOAT: case MDB_DOUBLE: case MDB_MONEY: case MDB_NUMERIC:
                    v = testo.toDouble();
                    break;
                default:
                    v = testo;
                }
            }
            riga.valori.append({nomi[c], v});
        }
        continua = perRiga(riga);
    }
    // Rows the library passed over (a row it could not place) are missing from the count
    // the table keeps.
    if (continua && lette != t->num_rows)
        return danneggiato(QStringLiteral("lette %1 righe delle %2 che contiene").arg(lette).arg(t->num_rows));
    mdb_free_tabledef(t);
    return true;
}
