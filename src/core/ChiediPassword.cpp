#include "core/ChiediPassword.h"

#include "core/Archivio.h"
#include "core/F_Pass.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Programma.h"
#include "platform/Dialoghi.h"
#include "record/PasswordMemorizzata.h"

void ChiediPassword()
{
    Globali::PasswordConfermata = false;
    core::PasswordMemorizzata memorizzata;
    try {
        memorizzata = Archivio::riprovaSeBloccato([] { return core::leggiPassword(Archivio::apri()); });
    } catch (const db::DbError &e) {
        if (e.numero() != db::FileMancante && e.numero() != db::TabellaMancante) {
            Errori::annota(e);
            return;
        }
        // A new installation. The run's own log loads the settings window, whose load
        // asks again and finds the new, empty configuration: that sets the flag.
        if (!Programma::EseguiSchema)
            return;
        // The run loads the settings window, whose load asks again: only the
        // outer question tells the outcome.
        static int annidate = 0;
        ++annidate;
        try {
            Programma::EseguiSchema();
        } catch (const std::exception &) {
            --annidate;
            Errori::annotaCorrente(QStringLiteral("ChiediPassword"));
            return;   // not created: saying so would be a lie
        }
        --annidate;
        if (const QString motivo = Archivio::motivoNonCreato(); !motivo.isEmpty()) {
            if (annidate > 0)
                return;
            Dialoghi::messaggio(Archivio::testoNonCreato(motivo), Dialoghi::Icona::Critico);
            return;
        }
        Dialoghi::messaggio(QString::fromLatin1(Archivio::TestoCreato), Dialoghi::Icona::Informazione);
        return;
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("ChiediPassword"));
        return;
    }
    if (memorizzata.valore.isEmpty()) {
        Globali::PasswordConfermata = true;
        return;
    }
    Finestre::mostraModale<F_Pass>();
}
