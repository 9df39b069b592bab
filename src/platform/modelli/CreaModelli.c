/* Makes the spreadsheet templates delivered beside the program, so that no
 * binary workbook lives in the sources. Usage: crea_modelli <program folder>.
 * One function per template; a template is a plain workbook that a firm may
 * replace with its own, keeping the sheet "Foglio1". */
#include <stdio.h>
#include <string.h>
#include <xlsxwriter.h>

static int salva(lxw_workbook *libro, const char *nome)
{
    lxw_error errore = workbook_close(libro);
    if (errore != LXW_NO_ERROR) {
        fprintf(stderr, "crea_modelli: %s: %s\n", nome, lxw_strerror(errore));
        return 1;
    }
    return 0;
}

/* A new workbook <cartella>/<nome> with its sheet "Foglio1"; NULL (said on stderr) when
 * it cannot be made. */
static lxw_workbook *nuovo(const char *cartella, const char *nome, char *percorso, size_t spazio,
                           lxw_worksheet **foglio)
{
    snprintf(percorso, spazio, "%s/%s", cartella, nome);
    lxw_workbook_options opzioni = {0};
    lxw_workbook *libro = workbook_new_opt(percorso, &opzioni);
    if (!libro)
        fprintf(stderr, "crea_modelli: cannot create %s\n", percorso);
    else
        *foglio = workbook_add_worksheet(libro, "Foglio1");
    return libro;
}

/* The heading's format: bold, ruled below. */
static lxw_format *formato_titolo(lxw_workbook *libro)
{
    lxw_format *titolo = workbook_add_format(libro);
    format_set_bold(titolo);
    format_set_bottom(titolo, LXW_BORDER_THIN);
    return titolo;
}

/* Dates as the program writes them, to the left. */
static lxw_format *formato_data(lxw_workbook *libro)
{
    lxw_format *data = workbook_add_format(libro);
    format_set_num_format(data, "dd/mm/yyyy");
    format_set_align(data, LXW_ALIGN_LEFT);
    return data;
}

/* The headings in row 0, kept in view while the rows scroll. */
static void intestazioni(lxw_worksheet *foglio, const char *const *titoli, int quanti, lxw_format *titolo)
{
    for (int c = 0; c < quanti; ++c)
        worksheet_write_string(foglio, 0, (lxw_col_t)c, titoli[c], titolo);
    worksheet_freeze_panes(foglio, 1, 0);
}

/* Service calls and repairs of a customer: number, date, description, amount. */
static int repxls(const char *cartella)
{
    char percorso[4096];
    lxw_worksheet *foglio = NULL;
    lxw_workbook *libro = nuovo(cartella, "repxls", percorso, sizeof percorso, &foglio);
    if (!libro)
        return 1;
    lxw_format *titolo = formato_titolo(libro);
    lxw_format *data = formato_data(libro);
    format_set_align(data, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *testo = workbook_add_format(libro);
    format_set_text_wrap(testo);
    format_set_align(testo, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *euro = workbook_add_format(libro);
    format_set_num_format(euro, "#,##0.00\\ \"\xE2\x82\xAC\"");
    format_set_align(euro, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *numero = workbook_add_format(libro);
    format_set_align(numero, LXW_ALIGN_VERTICAL_TOP);

    worksheet_set_column(foglio, 0, 0, 16, numero);
    worksheet_set_column(foglio, 1, 1, 12, data);
    worksheet_set_column(foglio, 2, 2, 70, testo);
    worksheet_set_column(foglio, 3, 3, 14, euro);
    static const char *const titoli[] = {"Numero", "Data", "Descrizione", "Importo"};
    intestazioni(foglio, titoli, 4, titolo);
    return salva(libro, percorso);
}

/* Technician days of a job site: day, title, number of technician rows. */
static int repxls2(const char *cartella)
{
    char percorso[4096];
    lxw_worksheet *foglio = NULL;
    lxw_workbook *libro = nuovo(cartella, "repxls2", percorso, sizeof percorso, &foglio);
    if (!libro)
        return 1;
    lxw_format *titolo = formato_titolo(libro);
    lxw_format *data = formato_data(libro);
    worksheet_set_column(foglio, 0, 0, 12, data);
    worksheet_set_column(foglio, 1, 1, 50, NULL);
    worksheet_set_column(foglio, 2, 2, 12, NULL);
    static const char *const titoli[] = {"Giorno", "Titolo", "N\xC2\xB0 Tecnici"};
    intestazioni(foglio, titoli, 3, titolo);
    return salva(libro, percorso);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: crea_modelli <program folder>\n");
        return 2;
    }
    return repxls(argv[1]) | repxls2(argv[1]);
}
