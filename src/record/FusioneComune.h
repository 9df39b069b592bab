#pragma once
// What the merge and the write of its image share inside the record layer.

#include "record/Fusione.h"

namespace core::immagini {

// Two field names alike. The images of one record take their names from one description,
// so the same text is mostly met again: it is known before its letters are compared.
inline bool stessoNome(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The field `nome` of `campi`, looked for first at `posizione`: the images of one record are
// built from one description, so a field stands at the same place in each of them.
const QVariant *valoreIn(const db::Campi &campi, const QString &nome, size_t posizione);
// The rows of part `parte` of an image; none when it has not that part.
const std::vector<RigaImmagine> &righeDi(const Immagine &i, size_t parte);
// Every field of an image is in the description, once, and the image has no more parts
// than the description (what the merge's assertions hold it to).
bool nelTracciato(const Immagine &i, const Tracciato &t);

} // namespace core::immagini
