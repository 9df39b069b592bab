#include "riparazioni/PannelloRiparazione.h"

#include "interventi/PannelloPezzi.h"
#include "riparazioni/F_NuovaRiparazione.h"

#include <QBoxLayout>

namespace riparazioni {

namespace {

// The context lives as long as the panel that refers to it.
class ContestoRiparazione : public QObject {
public:
    using QObject::QObject;
    interventi::ContestoPannelli contesto;
};

} // namespace

void installaPannelli(F_NuovaRiparazione *f)
{
    auto *proprietario = new ContestoRiparazione(f);
    interventi::ContestoPannelli &c = proprietario->contesto;
    c.indice = [f] { return f->indice(); };
    c.indiceCliente = [f] { return f->indiceCliente(); };
    c.numeroIntervento = [f] { return f->numeroRiparazione(); };
    c.modificato = [f] { return f->modificato(); };
    c.impostaModificato = [f] { f->impostaModificato(); };
    c.calcolaTotaleIntervento = [] {}; // the parts total's change recomputes the price
    c.totaleArticoli2 = [f](const QString &t) { f->impostaTotaleArticoli(t); };
    c.caricamentoInCorso = f->caricamentoInCorso();
    c.doppioClickInCorso = &f->doppioClickInCorso();

    auto *pezzi = new interventi::PannelloPezzi(
        c, nullptr, {QString::fromUtf8(TipoRiparazione), QStringLiteral("F_NuovaRiparazione_Listino")});
    if (auto *posto = f->findChild<QBoxLayout *>(QStringLiteral("PostoPezzi")))
        posto->addWidget(pezzi);
    else
        pezzi->setParent(f);

    F_NuovaRiparazione::Pannelli &h = f->pannelli();
    h.mostraRighe = [pezzi](qint64 indice) { pezzi->Aggiorna_Click(indice); };
    h.raccogliRighe = [pezzi] {
        std::vector<ArticoloRiparazione> righe;
        for (const auto &a : pezzi->righe())
            righe.push_back({a.indiceArticolo, a.tipoMovimento, a.codiceArticolo, a.descrizioneArticolo, a.qta,
                             a.prezzo, a.seriale, 0, a.indice});
        return righe;
    };
    h.pulisciCampi = [pezzi] { pezzi->puliscicampi2(); };
    h.listino = [pezzi] { return pezzi->listino(); };
}

void registraPannelli()
{
    F_NuovaRiparazione::installaPannelli() = &installaPannelli;
}

} // namespace riparazioni
