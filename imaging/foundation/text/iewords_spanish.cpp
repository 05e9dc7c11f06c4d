// The dialog words in Spanish.
#include "iewords.h"

namespace {

// Supplies the Spanish text for the dialogs as one constant table of 146 wide strings, numbered 0
// to 145, which the function at the end of the file passes on under the Spanish language id. A
// word is tied to its message by position alone; the trailing numbers are comments that the
// compiler does not check. Leaving out entry 55, "de", would move "Posición horiz. (pulgadas)"
// from 56 to 55 and shift every later word by one. Equal texts must stay separate for the same
// reason: "Valor" stands at both 11 and 103.
constexpr TIEMessageWords SpanishWords = {
    L"Vista previa",                                                             // 0
    L"Original",                                                                 // 1
    L"Resultado",                                                                // 2
    L"Aceptar",                                                                  // 3
    L"Cancelar",                                                                 // 4
    L"Bloquear vista previa",                                                    // 5
    L"Copiar resultado en original",                                             // 6
    L"Contraste",                                                                // 7
    L"Brillo",                                                                   // 8
    L"Tono",                                                                     // 9
    L"Saturación",                                                               // 10
    L"Valor",                                                                    // 11
    L"Color base",                                                               // 12
    L"Color nuevo",                                                              // 13
    L"Luminosidad",                                                              // 14
    L"Rojo",                                                                     // 15
    L"Verde",                                                                    // 16
    L"Azul",                                                                     // 17
    L"Valores del filtro",                                                       // 18
    L"Preajustes",                                                               // 19
    L"Divisor",                                                                  // 20
    L"Cargar",                                                                   // 21
    L"Guardar",                                                                  // 22
    L"Ecualización",                                                             // 23
    L"Umbral",                                                                   // 24
    L"Ecualizar",                                                                // 25
    L"Histograma",                                                               // 26
    L"Gris",                                                                     // 27
    L"Luz",                                                                      // 28
    L"Izquierda",                                                                // 29
    L"Arriba",                                                                   // 30
    L"Ancho",                                                                    // 31
    L"Alto",                                                                     // 32
    L"Color",                                                                    // 33
    L"Cantidad de imagen original",                                              // 34
    L"Lente",                                                                    // 35
    L"Refracción",                                                               // 36
    L"Vista previa de parámetros",                                               // 37
    L"Calidad",                                                                  // 38
    L"Método DCT",                                                               // 39
    L"Factor de suavizado",                                                      // 40
    L"Escala de grises",                                                         // 41
    L"Huffman óptimo",                                                           // 42
    L"Tamaño original",                                                          // 43
    L"Tamaño comprimido",                                                        // 44
    L"Avanzado",                                                                 // 45
    L"Progresivo",                                                               // 46
    L"Compresión",                                                               // 47
    L"Índice de imagen",                                                         // 48
    L"Fotométrica",                                                              // 49
    L"Información del documento escaneado",                                      // 50
    L"Nombre",                                                                   // 51
    L"Descripción",                                                              // 52
    L"Nombre de página",                                                         // 53
    L"Número de página",                                                         // 54
    L"de",                                                                       // 55
    L"Posición horiz. (pulgadas)",                                               // 56
    L"Posición vert. (pulgadas)",                                                // 57
    L"Colores",                                                                  // 58
    L"Transparente",                                                             // 59
    L"Color transparente",                                                       // 60
    L"Entrelazado",                                                              // 61
    L"Fondo",                                                                    // 62
    L"Posición horiz.",                                                          // 63
    L"Posición vert.",                                                           // 64
    L"Tiempo de retardo",                                                        // 65
    L"Filtro",                                                                   // 66
    L"Onda",                                                                     // 67
    L"Amplitud",                                                                 // 68
    L"Longitud de onda",                                                         // 69
    L"Fase",                                                                     // 70
    L"Reflectante",                                                              // 71
    L"Filtro de usuario",                                                        // 72
    L"Filtros morfológicos",                                                     // 73
    L"Tamaño de ventana",                                                        // 74
    L"Máximo",                                                                   // 75
    L"Mínimo",                                                                   // 76
    L"Apertura",                                                                 // 77
    L"Cierre",                                                                   // 78
    L"Girar",                                                                    // 79
    L"Voltear",                                                                  // 80
    L"Horizontal",                                                               // 81
    L"Vertical",                                                                 // 82
    L"Imagen en el dominio de la frecuencia",                                    // 83
    L"Seleccione la región que desea limpiar",                                   // 84
    L"Borrar",                                                                   // 85
    L"Restablecer",                                                              // 86
    L"Animar",                                                                   // 87
    L"Cargar filtro",                                                            // 88
    L"Guardar filtro",                                                           // 89
    L"Mapa de relieve",                                                          // 90
    L"Imprimir",                                                                 // 91
    L"Márgenes",                                                                 // 92
    L"pulgadas",                                                                 // 93
    L"Derecha",                                                                  // 94
    L"Abajo",                                                                    // 95
    L"Posición",                                                                 // 96
    L"Tamaño",                                                                   // 97
    L"Normal",                                                                   // 98
    L"Ajustar a la página",                                                      // 99
    L"Estirar a la página",                                                      // 100
    L"Tamaño especificado",                                                      // 101
    L"Corrección gamma",                                                         // 102
    L"Valor",                                                                    // 103
    L"Configurar impresión",                                                     // 104
    L"Margen izquierdo",                                                         // 105
    L"Margen superior",                                                          // 106
    L"Margen derecho",                                                           // 107
    L"Margen inferior",                                                          // 108
    L"Ubicación/tamaño",                                                         // 109
    L"Arriba izquierda",                                                         // 110
    L"Arriba centro",                                                            // 111
    L"Arriba derecha",                                                           // 112
    L"Centro izquierda",                                                         // 113
    L"Centro",                                                                   // 114
    L"Centro derecha",                                                           // 115
    L"Abajo izquierda",                                                          // 116
    L"Abajo centro",                                                             // 117
    L"Abajo derecha",                                                            // 118
    L"Cerrar",                                                                   // 119
    L"Aplicar",                                                                  // 120
    L"Unidades de medida",                                                       // 121
    L"Unidades",                                                                 // 122
    L"Tasa",                                                                     // 123
    L"Todos los gráficos",                                                       // 124
    L"Video for Windows",                                                        // 125
    L"Archivo",                                                                  // 126
    L"Memoria",                                                                  // 127
    L"Actualiza automáticamente la vista previa con los cambios seleccionados",  // 128
    L"Imprimir todo",                                                            // 129
    L"Imprimir selección",                                                       // 130
    L"Archivos gráficos comunes",                                                // 131
    L"Todos los archivos",                                                       // 132
    L"HSV",                                                                      // 133
    L"HSL",                                                                      // 134
    L"RGB",                                                                      // 135
    L"FFT",                                                                      // 136
    L"Enfocar",                                                                  // 137
    L"Canales",                                                                  // 138
    L"píxel",                                                                    // 139
    L"fotogramas",                                                               // 140
    L"bit",                                                                      // 141
    L"byte",                                                                     // 142
    L"ppp",                                                                      // 143
    L"KB",                                                                       // 144
    L"Ajustar",                                                                  // 145
};

}  // namespace

// Pairs the language id with the table, and nothing in this file does so until the function is
// called. Keep the two arguments matched: the tables of the other languages have the same type, so
// the compiler would accept this one under a wrong id, and Spanish words would be filed under
// another language. The table has internal linkage, which makes this call its only way out of the
// file. Its strings are literals that live as long as the program, so pointers to them stay valid
// after the return. No result comes back to the caller.
void FillMessagesSpanish() { SetIEMessages(msSpanish, SpanishWords); }
