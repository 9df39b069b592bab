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
};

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
    while (continua && mdb_fetch_row(t)) {
        // Null and empty text bind alike: the row's null mask tells them apart.
        std::vector<bool> nullo(colonne, false);
        int inizio = 0;
        size_t dimensione = 0;
        if (mdb_find_row(d->mdb, int(t->cur_row) - 1, &inizio, &dimensione) == 0) {
            const int n = mdb_crack_row(t, inizio, dimensione, campi.data());
            for (int i = 0; i < n && i < colonne; ++i) {
                const int c = campi[i].colnum;
                if (c >= 0 && c < colonne)
                    nullo[c] = campi[i].is_null;
            }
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
    mdb_free_tabledef(t);
    return true;
}
