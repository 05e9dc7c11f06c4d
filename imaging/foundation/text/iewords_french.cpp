// The dialog words in French.
#include "iewords.h"

namespace {

// Holds the French dialog words as one positional table, which FillMessagesFrench hands over under
// the msFrench id. A string is tied to its meaning only by its place, numbered 0 to 145 in the
// trailing comments, and the German and Italian tables keep the same order. The compiler does not
// check those numbers. Adjacent literals are joined in C++, so a comma lost after slot 77 would
// still compile: slot 77 would become "OuvertureFermeture", "Rotation" would move from 79 to 78,
// and each later word would sit one place too early.
constexpr TIEMessageWords FrenchWords = {
    L"Aperçu",                                                                    // 0
    L"Original",                                                                  // 1
    L"Résultat",                                                                  // 2
    L"OK",                                                                        // 3
    L"Annuler",                                                                   // 4
    L"Verrouiller l'aperçu",                                                      // 5
    L"Copier le résultat dans l'original",                                        // 6
    L"Contraste",                                                                 // 7
    L"Luminosité",                                                                // 8
    L"Teinte",                                                                    // 9
    L"Saturation",                                                                // 10
    L"Valeur",                                                                    // 11
    L"Couleur de base",                                                           // 12
    L"Nouvelle couleur",                                                          // 13
    L"Luminance",                                                                 // 14
    L"Rouge",                                                                     // 15
    L"Vert",                                                                      // 16
    L"Bleu",                                                                      // 17
    L"Valeurs du filtre",                                                         // 18
    L"Préréglages",                                                               // 19
    L"Diviseur",                                                                  // 20
    L"Charger",                                                                   // 21
    L"Enregistrer",                                                               // 22
    L"Égalisation",                                                               // 23
    L"Seuil",                                                                     // 24
    L"Égaliser",                                                                  // 25
    L"Histogramme",                                                               // 26
    L"Gris",                                                                      // 27
    L"Lumière",                                                                   // 28
    L"Gauche",                                                                    // 29
    L"Haut",                                                                      // 30
    L"Largeur",                                                                   // 31
    L"Hauteur",                                                                   // 32
    L"Couleur",                                                                   // 33
    L"Quantité d'image originale",                                                // 34
    L"Lentille",                                                                  // 35
    L"Réfraction",                                                                // 36
    L"Aperçu des paramètres",                                                     // 37
    L"Qualité",                                                                   // 38
    L"Méthode DCT",                                                               // 39
    L"Facteur de lissage",                                                        // 40
    L"Niveaux de gris",                                                           // 41
    L"Huffman optimal",                                                           // 42
    L"Taille originale",                                                          // 43
    L"Taille compressée",                                                         // 44
    L"Avancé",                                                                    // 45
    L"Progressif",                                                                // 46
    L"Compression",                                                               // 47
    L"Index de l'image",                                                          // 48
    L"Photométrique",                                                             // 49
    L"Infos sur le document numérisé",                                            // 50
    L"Nom",                                                                       // 51
    L"Description",                                                               // 52
    L"Nom de la page",                                                            // 53
    L"Numéro de page",                                                            // 54
    L"sur",                                                                       // 55
    L"Position horiz. (pouces)",                                                  // 56
    L"Position vert. (pouces)",                                                   // 57
    L"Couleurs",                                                                  // 58
    L"Transparent",                                                               // 59
    L"Couleur transparente",                                                      // 60
    L"Entrelacé",                                                                 // 61
    L"Arrière-plan",                                                              // 62
    L"Position horiz.",                                                           // 63
    L"Position vert.",                                                            // 64
    L"Délai",                                                                     // 65
    L"Filtre",                                                                    // 66
    L"Onde",                                                                      // 67
    L"Amplitude",                                                                 // 68
    L"Longueur d'onde",                                                           // 69
    L"Phase",                                                                     // 70
    L"Réfléchissant",                                                             // 71
    L"Filtre utilisateur",                                                        // 72
    L"Filtres morphologiques",                                                    // 73
    L"Taille de la fenêtre",                                                      // 74
    L"Maximum",                                                                   // 75
    L"Minimum",                                                                   // 76
    L"Ouverture",                                                                 // 77
    L"Fermeture",                                                                 // 78
    L"Rotation",                                                                  // 79
    L"Retourner",                                                                 // 80
    L"Horizontal",                                                                // 81
    L"Vertical",                                                                  // 82
    L"Image dans le domaine fréquentiel",                                         // 83
    L"Sélectionnez la région à nettoyer",                                         // 84
    L"Effacer",                                                                   // 85
    L"Réinitialiser",                                                             // 86
    L"Animer",                                                                    // 87
    L"Charger un filtre",                                                         // 88
    L"Enregistrer le filtre",                                                     // 89
    L"Placage de relief",                                                         // 90
    L"Imprimer",                                                                  // 91
    L"Marges",                                                                    // 92
    L"pouces",                                                                    // 93
    L"Droite",                                                                    // 94
    L"Bas",                                                                       // 95
    L"Position",                                                                  // 96
    L"Taille",                                                                    // 97
    L"Normal",                                                                    // 98
    L"Ajuster à la page",                                                         // 99
    L"Étirer sur la page",                                                        // 100
    L"Taille spécifiée",                                                          // 101
    L"Correction gamma",                                                          // 102
    L"Valeur",                                                                    // 103
    L"Configuration de l'impression",                                             // 104
    L"Marge gauche",                                                              // 105
    L"Marge haute",                                                               // 106
    L"Marge droite",                                                              // 107
    L"Marge basse",                                                               // 108
    L"Emplacement/taille",                                                        // 109
    L"En haut à gauche",                                                          // 110
    L"En haut au centre",                                                         // 111
    L"En haut à droite",                                                          // 112
    L"Au centre à gauche",                                                        // 113
    L"Centre",                                                                    // 114
    L"Au centre à droite",                                                        // 115
    L"En bas à gauche",                                                           // 116
    L"En bas au centre",                                                          // 117
    L"En bas à droite",                                                           // 118
    L"Fermer",                                                                    // 119
    L"Appliquer",                                                                 // 120
    L"Unités de mesure",                                                          // 121
    L"Unités",                                                                    // 122
    L"Taux",                                                                      // 123
    L"Toutes les images",                                                         // 124
    L"Video for Windows",                                                         // 125
    L"Fichier",                                                                   // 126
    L"Mémoire",                                                                   // 127
    L"Met à jour automatiquement l'aperçu avec les modifications sélectionnées",  // 128
    L"Tout imprimer",                                                             // 129
    L"Imprimer la sélection",                                                     // 130
    L"Fichiers graphiques courants",                                              // 131
    L"Tous les fichiers",                                                         // 132
    L"HSV",                                                                       // 133
    L"HSL",                                                                       // 134
    L"RGB",                                                                       // 135
    L"FFT",                                                                       // 136
    L"Netteté",                                                                   // 137
    L"Canaux",                                                                    // 138
    L"pixel",                                                                     // 139
    L"images",                                                                    // 140
    L"bit",                                                                       // 141
    L"octet",                                                                     // 142
    L"ppp",                                                                       // 143
    L"Ko",                                                                        // 144
    L"Ajuster",                                                                   // 145
};

}  // namespace

// Pairs the French table with its language id in a single call, and is the only way to the table
// from outside, since the unnamed namespace gives FrenchWords internal linkage. The table is a
// compile-time constant with static storage, so it is ready before any run-time initialiser and
// lasts until the program ends. The function takes no input and returns nothing, so a caller gets
// no result to test. Calling it again passes the same two arguments. The id and the table must
// name the same language, because nothing here compares them.
void FillMessagesFrench() { SetIEMessages(msFrench, FrenchWords); }
