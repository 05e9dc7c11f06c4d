// The dialog words in Turkish.
#include "iewords.h"

namespace {

// Provides the Turkish dialog words as a constant table, matched to messages by position, and
// passes them on under the Turkish id in the function below. Letters such as ş, ğ, ı and İ are
// missing from the Western European code page, so saving the file in that encoding would lose
// them; the compiler must also read it in the encoding it was saved in. Word order may differ from
// the other languages, but the numbering may not: the page places still run row by row from 110,
// although the column is named first, as in 112, "Sağ üst", for the top right.
constexpr TIEMessageWords TurkishWords = {
    L"Önizleme",                                                         // 0
    L"Orijinal",                                                         // 1
    L"Sonuç",                                                            // 2
    L"Tamam",                                                            // 3
    L"İptal",                                                            // 4
    L"Önizlemeyi kilitle",                                               // 5
    L"Sonucu orijinale kopyala",                                         // 6
    L"Karşıtlık",                                                        // 7
    L"Parlaklık",                                                        // 8
    L"Ton",                                                              // 9
    L"Doygunluk",                                                        // 10
    L"Değer",                                                            // 11
    L"Temel renk",                                                       // 12
    L"Yeni renk",                                                        // 13
    L"Işıklılık",                                                        // 14
    L"Kırmızı",                                                          // 15
    L"Yeşil",                                                            // 16
    L"Mavi",                                                             // 17
    L"Filtre değerleri",                                                 // 18
    L"Hazır ayarlar",                                                    // 19
    L"Bölen",                                                            // 20
    L"Yükle",                                                            // 21
    L"Kaydet",                                                           // 22
    L"Eşitleme",                                                         // 23
    L"Eşik",                                                             // 24
    L"Eşitle",                                                           // 25
    L"Histogram",                                                        // 26
    L"Gri",                                                              // 27
    L"Işık",                                                             // 28
    L"Sol",                                                              // 29
    L"Üst",                                                              // 30
    L"Genişlik",                                                         // 31
    L"Yükseklik",                                                        // 32
    L"Renk",                                                             // 33
    L"Orijinal görüntü miktarı",                                         // 34
    L"Mercek",                                                           // 35
    L"Kırılma",                                                          // 36
    L"Parametre önizlemesi",                                             // 37
    L"Kalite",                                                           // 38
    L"DCT yöntemi",                                                      // 39
    L"Yumuşatma katsayısı",                                              // 40
    L"Gri tonlama",                                                      // 41
    L"En iyi Huffman",                                                   // 42
    L"Orijinal boyut",                                                   // 43
    L"Sıkıştırılmış boyut",                                              // 44
    L"Gelişmiş",                                                         // 45
    L"Aşamalı",                                                          // 46
    L"Sıkıştırma",                                                       // 47
    L"Görüntü dizini",                                                   // 48
    L"Fotometrik",                                                       // 49
    L"Taranan belge bilgisi",                                            // 50
    L"Ad",                                                               // 51
    L"Açıklama",                                                         // 52
    L"Sayfa adı",                                                        // 53
    L"Sayfa numarası",                                                   // 54
    L"/",                                                                // 55
    L"Yatay konum (inç)",                                                // 56
    L"Dikey konum (inç)",                                                // 57
    L"Renkler",                                                          // 58
    L"Saydam",                                                           // 59
    L"Saydam renk",                                                      // 60
    L"Geçişli",                                                          // 61
    L"Arka plan",                                                        // 62
    L"Yatay konum",                                                      // 63
    L"Dikey konum",                                                      // 64
    L"Gecikme süresi",                                                   // 65
    L"Filtre",                                                           // 66
    L"Dalga",                                                            // 67
    L"Genlik",                                                           // 68
    L"Dalga boyu",                                                       // 69
    L"Faz",                                                              // 70
    L"Yansıtıcı",                                                        // 71
    L"Kullanıcı filtresi",                                               // 72
    L"Morfolojik filtreler",                                             // 73
    L"Pencere boyutu",                                                   // 74
    L"En büyük",                                                         // 75
    L"En küçük",                                                         // 76
    L"Açma",                                                             // 77
    L"Kapama",                                                           // 78
    L"Döndür",                                                           // 79
    L"Çevir",                                                            // 80
    L"Yatay",                                                            // 81
    L"Dikey",                                                            // 82
    L"Frekans alanı görüntüsü",                                          // 83
    L"Temizlenecek bölgeyi seçin",                                       // 84
    L"Temizle",                                                          // 85
    L"Sıfırla",                                                          // 86
    L"Canlandır",                                                        // 87
    L"Filtre yükle",                                                     // 88
    L"Filtre kaydet",                                                    // 89
    L"Kabartma haritası",                                                // 90
    L"Yazdır",                                                           // 91
    L"Kenar boşlukları",                                                 // 92
    L"inç",                                                              // 93
    L"Sağ",                                                              // 94
    L"Alt",                                                              // 95
    L"Konum",                                                            // 96
    L"Boyut",                                                            // 97
    L"Normal",                                                           // 98
    L"Sayfaya sığdır",                                                   // 99
    L"Sayfaya yay",                                                      // 100
    L"Belirtilen boyut",                                                 // 101
    L"Gama düzeltme",                                                    // 102
    L"Değer",                                                            // 103
    L"Yazdırma ayarları",                                                // 104
    L"Sol kenar boşluğu",                                                // 105
    L"Üst kenar boşluğu",                                                // 106
    L"Sağ kenar boşluğu",                                                // 107
    L"Alt kenar boşluğu",                                                // 108
    L"Konum/boyut",                                                      // 109
    L"Sol üst",                                                          // 110
    L"Orta üst",                                                         // 111
    L"Sağ üst",                                                          // 112
    L"Sol orta",                                                         // 113
    L"Orta",                                                             // 114
    L"Sağ orta",                                                         // 115
    L"Sol alt",                                                          // 116
    L"Orta alt",                                                         // 117
    L"Sağ alt",                                                          // 118
    L"Kapat",                                                            // 119
    L"Uygula",                                                           // 120
    L"Ölçü birimleri",                                                   // 121
    L"Birimler",                                                         // 122
    L"Oran",                                                             // 123
    L"Tüm grafikler",                                                    // 124
    L"Video for Windows",                                                // 125
    L"Dosya",                                                            // 126
    L"Bellek",                                                           // 127
    L"Önizlemeyi seçtiğiniz değişikliklerle otomatik olarak günceller",  // 128
    L"Tümünü yazdır",                                                    // 129
    L"Seçilenleri yazdır",                                               // 130
    L"Yaygın grafik dosyaları",                                          // 131
    L"Tüm dosyalar",                                                     // 132
    L"HSV",                                                              // 133
    L"HSL",                                                              // 134
    L"RGB",                                                              // 135
    L"FFT",                                                              // 136
    L"Keskinleştir",                                                     // 137
    L"Kanallar",                                                         // 138
    L"piksel",                                                           // 139
    L"kare",                                                             // 140
    L"bit",                                                              // 141
    L"bayt",                                                             // 142
    L"dpi",                                                              // 143
    L"KB",                                                               // 144
    L"Sığdır",                                                           // 145
};

}  // namespace

void FillMessagesTurkish() { SetIEMessages(msTurkish, TurkishWords); }
