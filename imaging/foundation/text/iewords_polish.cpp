// The dialog words in Polish.
#include "iewords.h"

namespace {

// Holds the Polish captions for the imaging dialogs as one constant table and hands that table
// over under the Polish language id. The table is built at compile time and is visible only in
// this source file, so the fill function at the end is its one way out. Nothing here runs by
// itself: until that function is called, this file has supplied no Polish words. The words carry
// no keys, so the order of the list is what ties each one to its meaning.
constexpr TIEMessageWords PolishWords = {
    L"Podgląd",                               // 0
    L"Oryginał",                              // 1
    L"Wynik",                                 // 2
    L"OK",                                    // 3
    L"Anuluj",                                // 4
    L"Zablokuj podgląd",                      // 5
    L"Kopiuj wynik do oryginału",             // 6
    L"Kontrast",                              // 7
    L"Jasność",                               // 8
    L"Odcień",                                // 9
    L"Nasycenie",                             // 10
    L"Wartość",                               // 11
    L"Kolor bazowy",                          // 12
    L"Nowy kolor",                            // 13
    L"Luminancja",                            // 14
    L"Czerwony",                              // 15
    L"Zielony",                               // 16
    L"Niebieski",                             // 17
    L"Wartości filtra",                       // 18
    L"Ustawienia predefiniowane",             // 19
    L"Dzielnik",                              // 20
    L"Wczytaj",                               // 21
    L"Zapisz",                                // 22
    L"Wyrównanie",                            // 23
    L"Próg",                                  // 24
    L"Wyrównaj",                              // 25
    L"Histogram",                             // 26
    L"Szary",                                 // 27
    L"Światło",                               // 28
    L"Z lewej",                               // 29
    L"Z góry",                                // 30
    L"Szerokość",                             // 31
    L"Wysokość",                              // 32
    L"Kolor",                                 // 33
    L"Udział oryginalnego obrazu",            // 34
    L"Soczewka",                              // 35
    L"Załamanie",                             // 36
    L"Podgląd parametrów",                    // 37
    L"Jakość",                                // 38
    L"Metoda DCT",                            // 39
    L"Współczynnik wygładzania",              // 40
    L"Skala szarości",                        // 41
    L"Optymalny Huffman",                     // 42
    L"Rozmiar oryginalny",                    // 43
    L"Rozmiar po kompresji",                  // 44
    L"Zaawansowane",                          // 45
    L"Progresywny",                           // 46
    L"Kompresja",                             // 47
    L"Indeks obrazu",                         // 48
    L"Fotometria",                            // 49
    L"Informacje o zeskanowanym dokumencie",  // 50
    L"Nazwa",                                 // 51
    L"Opis",                                  // 52
    L"Nazwa strony",                          // 53
    L"Numer strony",                          // 54
    L"z",                                     // 55
    L"Poz. pozioma (cale)",                   // 56
    L"Poz. pionowa (cale)",                   // 57
    L"Kolory",                                // 58
    L"Przezroczysty",                         // 59
    L"Kolor przezroczysty",                   // 60
    L"Z przeplotem",                          // 61
    L"Tło",                                   // 62
    L"Poz. pozioma",                          // 63
    L"Poz. pionowa",                          // 64
    L"Opóźnienie",                            // 65
    L"Filtr",                                 // 66
    L"Fala",                                  // 67
    L"Amplituda",                             // 68
    L"Długość fali",                          // 69
    L"Faza",                                  // 70
    L"Odbijający",                            // 71
    L"Filtr użytkownika",                     // 72
    L"Filtry morfologiczne",                  // 73
    L"Rozmiar okna",                          // 74
    L"Maksimum",                              // 75
    L"Minimum",                               // 76
    L"Otwarcie",                              // 77
    L"Zamknięcie",                            // 78
    L"Obróć",                                 // 79
    L"Odbij",                                 // 80
    L"Poziomo",                               // 81
    L"Pionowo",                               // 82
    L"Obraz w dziedzinie częstotliwości",     // 83
    L"Zaznacz obszar do oczyszczenia",        // 84
    L"Wyczyść",                               // 85
    L"Resetuj",                               // 86
    L"Animuj",                                // 87
    L"Wczytaj filtr",                         // 88
    L"Zapisz filtr",                          // 89
    L"Mapa wypukłości",                       // 90
    L"Drukuj",                                // 91
    L"Marginesy",                             // 92
    L"cale",                                  // 93
    L"Z prawej",                              // 94
    L"Z dołu",                                // 95
    L"Położenie",                             // 96
    L"Rozmiar",                               // 97
    L"Normalny",                              // 98
    L"Dopasuj do strony",                     // 99
    L"Rozciągnij na stronę",                  // 100
    L"Określony rozmiar",                     // 101
    L"Korekcja gamma",                        // 102
    L"Wartość",                               // 103
    L"Ustawienia wydruku",                    // 104
    L"Lewy margines",                         // 105
    L"Górny margines",                        // 106
    L"Prawy margines",                        // 107
    L"Dolny margines",                        // 108
    L"Położenie/rozmiar",                     // 109
    L"Lewy górny",                            // 110
    L"Górny środkowy",                        // 111
    L"Prawy górny",                           // 112
    L"Lewy środkowy",                         // 113
    L"Środek",                                // 114
    L"Prawy środkowy",                        // 115
    L"Lewy dolny",                            // 116
    L"Dolny środkowy",                        // 117
    L"Prawy dolny",                           // 118
    L"Zamknij",                               // 119
    L"Zastosuj",                              // 120
    L"Jednostki miary",                       // 121
    L"Jednostki",                             // 122
    L"",                                      // 123: no Polish word; a Polish lookup shows the English one
    L"Wszystkie obrazy",                      // 124
    L"Video for Windows",                     // 125
    L"Plik",                                  // 126
    L"Pamięć",                                // 127
    L"Automatycznie aktualizuje podgląd o wybrane zmiany",  // 128
    L"Drukuj wszystko",                                     // 129
    L"Drukuj zaznaczone",                                   // 130
    L"Popularne pliki graficzne",                           // 131
    L"Wszystkie pliki",                                     // 132
    L"HSV",                                                 // 133
    L"HSL",                                                 // 134
    L"RGB",                                                 // 135
    L"FFT",                                                 // 136
    L"Wyostrz",                                             // 137
    L"Kanały",                                              // 138
    L"piksel",                                              // 139
    L"klatki",                                              // 140
    L"bit",                                                 // 141
    L"bajt",                                                // 142
    L"dpi",                                                 // 143
    L"KB",                                                  // 144
    L"Dopasuj",                                             // 145
};

}  // namespace

// Passes the whole table in one call, paired with msPolish. The id and the table are separate
// arguments and nothing here checks that they belong together, so a copy of this line made for
// another language needs both changed. The table has static storage duration, so it stays valid
// after this function returns and for the rest of the program. The function returns nothing, so a
// caller gets no result to test.
void FillMessagesPolish() { SetIEMessages(msPolish, PolishWords); }
