// A second workstation that saves new quotes of type "Offerta" dated in 2024, driven
// line by line through its standard input so a test can line two of them up exactly:
//   helper_offerte_salva <database> <name>
//   "proponi"  takes the number a new quote is offered and runs the checks the sheet runs
//              before its save; prints "numero <n> <esito>"
//   "salva"    saves the quote with the number proposed last; prints "registrata <n>"
//              or "usato <n>"
//   "giro <k>" saves k quotes, each with the number offered just before, offering again
//              when the other workstation took it meanwhile; prints "fatto"
// Stops at end of input.
#include "SecondaPostazione.h"
#include "offerte/Offerte.h"
#include "database/Database.h"

#include <QDate>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace offerte;

namespace {

const QDate Data(2024, 6, 1);

DatiOfferta quota(const QString &nome, qint64 numero, qint64 cliente)
{
    DatiOfferta o;
    o.nroDoc = numero;
    o.dataDoc = Data;
    o.tipoDoc = QStringLiteral("Offerta");
    o.cliente = QStringLiteral("CLIENTE ") + nome;
    o.indiceCliente = cliente;
    for (int r = 1; r <= 3; ++r) {
        RigaOfferta c;
        c.codice = nome + QString::number(r);
        c.qta = 1;
        c.prezzo = 10;
        o.righe.push_back(c);
    }
    return o;
}

void rispondi(const QByteArray &riga)
{
    std::fputs(riga.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    const QString nome = QString::fromLocal8Bit(argv[2]);
    qint64 cliente = 0;
    qint64 proposto = 0;
    return secondaPostazione::esegui(argv[1], 5000, [&](db::Database &db) {
        char riga[256];
        while (std::fgets(riga, sizeof riga, stdin)) {
            const QByteArray comando = QByteArray(riga).trimmed();
            if (comando == "proponi") {
                proposto = numeroDaOffrire(db, QStringLiteral("Offerta"), Data);
                const Esito e = verificaSalvataggio(db, quota(nome, proposto, cliente));
                rispondi("numero " + QByteArray::number(proposto) + (e == Esito::Pronta ? " pronta" : " altro"));
            } else if (comando == "salva") {
                // Retried while the other workstation holds the file.
                const Salvataggio s =
                    secondaPostazione::riprova([&] { return salva(db, quota(nome, proposto, cliente)); });
                if (s.esito == Esito::Registrata)
                    cliente = s.indiceCliente;
                rispondi((s.esito == Esito::Registrata ? "registrata " : "usato ") + QByteArray::number(proposto));
            } else if (comando.startsWith("giro ")) {
                const int esito = secondaPostazione::salvaNuove(comando.mid(5).toInt(), Esito::Registrata, cliente, [&] {
                    return salva(db, quota(nome, numeroDaOffrire(db, QStringLiteral("Offerta"), Data), cliente));
                });
                if (esito != 0)
                    return esito;
                rispondi("fatto");
            } else {
                return 2;
            }
        }
        return 0;
    });
}
