#include "core/RegistraScheda.h"

#include "core/Archivio.h"
#include "platform/Dialoghi.h"

#include <QWidget>

namespace core {

std::optional<Salvataggio> registraScheda(const Registrazione &r, bool *nonConfermata)
{
    Esito esito = Esito::Pronta;
    if (!Archivio::tenta([&] { esito = r.verifica(); }, r.premessaAncheAllaVerifica ? r.premessa : QString()))
        return std::nullopt;
    if (esito == Esito::Fermata)
        return std::nullopt;
    if (!Scheda::confermaModifica(esito == Esito::DaConfermare, r.domanda)) {
        if (nonConfermata)
            *nonConfermata = true;
        return std::nullopt;
    }
    Salvataggio salvato;
    if (esito == Esito::DaConfermare || esito == Esito::Pronta) {
        if (!Archivio::tenta([&] { salvato = r.salva(); }, r.premessa))
            return std::nullopt;
        esito = salvato.esito;
    }
    if (esito == Esito::NumeroUsato) {
        Dialoghi::messaggio(r.numeroUsato, Dialoghi::Icona::Critico);
        return std::nullopt;
    }
    if (esito == Esito::ClienteEsistente) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioClienteEsistente), Dialoghi::Icona::Critico);
        return std::nullopt;
    }
    return salvato;
}

void registrazioneEffettuata(Scheda &scheda, QWidget *numero)
{
    Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrazione), Dialoghi::Icona::Informazione);
    scheda.azzeraModificato();
    numero->setFocus();
}

void cancellaScheda(qint64 indice, const QString &numero, bool (*esiste)(db::Database &, qint64),
                    bool (*elimina)(db::Database &, qint64), const char *daSelezionare, const char *domanda,
                    const std::function<void()> &dopo)
{
    const auto selezionare = [&] { Dialoghi::messaggio(QString::fromUtf8(daSelezionare), Dialoghi::Icona::Critico); };
    bool presente = false;
    if (!Archivio::tenta([&] { presente = indice != 0 && esiste(Archivio::apri(), indice); }))
        return;
    if (!presente) {
        selezionare();
        return;
    }
    if (Dialoghi::messaggio(QString::fromUtf8(domanda) + numero + QStringLiteral(" ?"), Dialoghi::Icona::Informazione,
                            Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    bool eliminata = false;
    if (!Archivio::tenta([&] { eliminata = elimina(Archivio::apri(), indice); }))
        return;
    if (!eliminata) {
        selezionare();
        return;
    }
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    dopo();
}

} // namespace core
