// The dialog words in Italian.
#include "iewords.h"

namespace {

// Holds the Italian dialog words in the slot order shared with the French and German tables;
// FillMessagesItalian submits them under msItalian. Order matters more than wording: a translation
// may change freely, but its place may not. If "di" at slot 55 were deleted, "Posiz. orizz.
// (pollici)" would slide from 56 to 55 and the last word, "Adatta", from 145 to 144, leaving slot
// 145 without its word. C++ accepts an initialiser list that is too short for an aggregate, so
// this can pass unnoticed. A new word belongs after 145, under the same number in each language.
constexpr TIEMessageWords ItalianWords = {
    L"Anteprima",                                                          // 0
    L"Originale",                                                          // 1
    L"Risultato",                                                          // 2
    L"OK",                                                                 // 3
    L"Annulla",                                                            // 4
    L"Blocca anteprima",                                                   // 5
    L"Copia risultato nell'originale",                                     // 6
    L"Contrasto",                                                          // 7
    L"Luminosità",                                                         // 8
    L"Tonalità",                                                           // 9
    L"Saturazione",                                                        // 10
    L"Valore",                                                             // 11
    L"Colore base",                                                        // 12
    L"Nuovo colore",                                                       // 13
    L"Luminanza",                                                          // 14
    L"Rosso",                                                              // 15
    L"Verde",                                                              // 16
    L"Blu",                                                                // 17
    L"Valori filtro",                                                      // 18
    L"Predefiniti",                                                        // 19
    L"Divisore",                                                           // 20
    L"Carica",                                                             // 21
    L"Salva",                                                              // 22
    L"Equalizzazione",                                                     // 23
    L"Soglia",                                                             // 24
    L"Equalizza",                                                          // 25
    L"Istogramma",                                                         // 26
    L"Grigio",                                                             // 27
    L"Luce",                                                               // 28
    L"Sinistra",                                                           // 29
    L"Alto",                                                               // 30
    L"Larghezza",                                                          // 31
    L"Altezza",                                                            // 32
    L"Colore",                                                             // 33
    L"Quantità immagine originale",                                        // 34
    L"Lente",                                                              // 35
    L"Rifrazione",                                                         // 36
    L"Anteprima parametri",                                                // 37
    L"Qualità",                                                            // 38
    L"Metodo DCT",                                                         // 39
    L"Fattore di smussatura",                                              // 40
    L"Scala di grigi",                                                     // 41
    L"Huffman ottimale",                                                   // 42
    L"Dimensione originale",                                               // 43
    L"Dimensione compressa",                                               // 44
    L"Avanzate",                                                           // 45
    L"Progressivo",                                                        // 46
    L"Compressione",                                                       // 47
    L"Indice immagine",                                                    // 48
    L"Fotometrica",                                                        // 49
    L"Informazioni documento acquisito",                                   // 50
    L"Nome",                                                               // 51
    L"Descrizione",                                                        // 52
    L"Nome pagina",                                                        // 53
    L"Numero pagina",                                                      // 54
    L"di",                                                                 // 55
    L"Posiz. orizz. (pollici)",                                            // 56
    L"Posiz. vert. (pollici)",                                             // 57
    L"Colori",                                                             // 58
    L"Trasparente",                                                        // 59
    L"Colore trasparente",                                                 // 60
    L"Interlacciato",                                                      // 61
    L"Sfondo",                                                             // 62
    L"Posiz. orizzontale",                                                 // 63
    L"Posiz. verticale",                                                   // 64
    L"Tempo di ritardo",                                                   // 65
    L"Filtro",                                                             // 66
    L"Onda",                                                               // 67
    L"Ampiezza",                                                           // 68
    L"Lunghezza d'onda",                                                   // 69
    L"Fase",                                                               // 70
    L"Riflettente",                                                        // 71
    L"Filtro utente",                                                      // 72
    L"Filtri morfologici",                                                 // 73
    L"Dimensione finestra",                                                // 74
    L"Massimo",                                                            // 75
    L"Minimo",                                                             // 76
    L"Apertura",                                                           // 77
    L"Chiusura",                                                           // 78
    L"Ruota",                                                              // 79
    L"Rifletti",                                                           // 80
    L"Orizzontale",                                                        // 81
    L"Verticale",                                                          // 82
    L"Immagine nel dominio della frequenza",                               // 83
    L"Seleziona la regione da pulire",                                     // 84
    L"Cancella",                                                           // 85
    L"Ripristina",                                                         // 86
    L"Anima",                                                              // 87
    L"Carica filtro",                                                      // 88
    L"Salva filtro",                                                       // 89
    L"Mappa di rilievo",                                                   // 90
    L"Stampa",                                                             // 91
    L"Margini",                                                            // 92
    L"pollici",                                                            // 93
    L"Destra",                                                             // 94
    L"Basso",                                                              // 95
    L"Posizione",                                                          // 96
    L"Dimensione",                                                         // 97
    L"Normale",                                                            // 98
    L"Adatta alla pagina",                                                 // 99
    L"Estendi alla pagina",                                                // 100
    L"Dimensione specificata",                                             // 101
    L"Correzione gamma",                                                   // 102
    L"Valore",                                                             // 103
    L"Imposta stampa",                                                     // 104
    L"Margine sinistro",                                                   // 105
    L"Margine superiore",                                                  // 106
    L"Margine destro",                                                     // 107
    L"Margine inferiore",                                                  // 108
    L"Posizione/dimensione",                                               // 109
    L"In alto a sinistra",                                                 // 110
    L"In alto al centro",                                                  // 111
    L"In alto a destra",                                                   // 112
    L"Al centro a sinistra",                                               // 113
    L"Centro",                                                             // 114
    L"Al centro a destra",                                                 // 115
    L"In basso a sinistra",                                                // 116
    L"In basso al centro",                                                 // 117
    L"In basso a destra",                                                  // 118
    L"Chiudi",                                                             // 119
    L"Applica",                                                            // 120
    L"Unità di misura",                                                    // 121
    L"Unità",                                                              // 122
    L"Rapporto",                                                           // 123
    L"Tutte le immagini",                                                  // 124
    L"Video for Windows",                                                  // 125
    L"File",                                                               // 126
    L"Memoria",                                                            // 127
    L"Aggiorna automaticamente l'anteprima con le modifiche selezionate",  // 128
    L"Stampa tutto",                                                       // 129
    L"Stampa selezionate",                                                 // 130
    L"File grafici comuni",                                                // 131
    L"Tutti i file",                                                       // 132
    L"HSV",                                                                // 133
    L"HSL",                                                                // 134
    L"RGB",                                                                // 135
    L"FFT",                                                                // 136
    L"Nitidezza",                                                          // 137
    L"Canali",                                                             // 138
    L"pixel",                                                              // 139
    L"fotogrammi",                                                         // 140
    L"bit",                                                                // 141
    L"byte",                                                               // 142
    L"dpi",                                                                // 143
    L"KB",                                                                 // 144
    L"Adatta",                                                             // 145
};

}  // namespace

// Links msItalian to the Italian words by passing both to SetIEMessages. The work is the same as
// in the French and German counterparts, with only the id and the table differing, so a further
// language needs its own table in the same slot order, its own id and a function of this shape.
// The three functions do not call or depend on one another, and this one reads nothing but
// constants, so the table it passes is the same whenever it is called.
void FillMessagesItalian() { SetIEMessages(msItalian, ItalianWords); }
