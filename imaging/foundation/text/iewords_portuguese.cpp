// The dialog words in Portuguese.
#include "iewords.h"

namespace {

// Keeps the Portuguese dialog captions in a compile-time table and registers them under the
// Portuguese language id. The table cannot be named from other source files, so the words leave
// only through the fill function below it, which has to be called before this file contributes
// anything. Meaning is carried by position alone, and a position must hold the same caption here
// as in the Polish table: 21 is the word for loading in both, "Carregar" here and "Wczytaj" there.
// A new caption therefore needs the same position in each language.
constexpr TIEMessageWords PortugueseWords = {
    L"Visualização",                                                            // 0
    L"Original",                                                                // 1
    L"Resultado",                                                               // 2
    L"OK",                                                                      // 3
    L"Cancelar",                                                                // 4
    L"Bloquear visualização",                                                   // 5
    L"Copiar resultado para o original",                                        // 6
    L"Contraste",                                                               // 7
    L"Brilho",                                                                  // 8
    L"Matiz",                                                                   // 9
    L"Saturação",                                                               // 10
    L"Valor",                                                                   // 11
    L"Cor base",                                                                // 12
    L"Nova cor",                                                                // 13
    L"Luminosidade",                                                            // 14
    L"Vermelho",                                                                // 15
    L"Verde",                                                                   // 16
    L"Azul",                                                                    // 17
    L"Valores do filtro",                                                       // 18
    L"Predefinições",                                                           // 19
    L"Divisor",                                                                 // 20
    L"Carregar",                                                                // 21
    L"Salvar",                                                                  // 22
    L"Equalização",                                                             // 23
    L"Limiar",                                                                  // 24
    L"Equalizar",                                                               // 25
    L"Histograma",                                                              // 26
    L"Cinza",                                                                   // 27
    L"Luz",                                                                     // 28
    L"Esquerda",                                                                // 29
    L"Superior",                                                                // 30
    L"Largura",                                                                 // 31
    L"Altura",                                                                  // 32
    L"Cor",                                                                     // 33
    L"Quantidade da imagem original",                                           // 34
    L"Lente",                                                                   // 35
    L"Refração",                                                                // 36
    L"Visualização dos parâmetros",                                             // 37
    L"Qualidade",                                                               // 38
    L"Método DCT",                                                              // 39
    L"Fator de suavização",                                                     // 40
    L"Escala de cinza",                                                         // 41
    L"Huffman otimizado",                                                       // 42
    L"Tamanho original",                                                        // 43
    L"Tamanho comprimido",                                                      // 44
    L"Avançado",                                                                // 45
    L"Progressivo",                                                             // 46
    L"Compressão",                                                              // 47
    L"Índice da imagem",                                                        // 48
    L"Fotométrica",                                                             // 49
    L"Informações do documento digitalizado",                                   // 50
    L"Nome",                                                                    // 51
    L"Descrição",                                                               // 52
    L"Nome da página",                                                          // 53
    L"Número da página",                                                        // 54
    L"de",                                                                      // 55
    L"Posição horiz. (polegadas)",                                              // 56
    L"Posição vert. (polegadas)",                                               // 57
    L"Cores",                                                                   // 58
    L"Transparente",                                                            // 59
    L"Cor transparente",                                                        // 60
    L"Entrelaçado",                                                             // 61
    L"Fundo",                                                                   // 62
    L"Posição horiz.",                                                          // 63
    L"Posição vert.",                                                           // 64
    L"Tempo de atraso",                                                         // 65
    L"Filtro",                                                                  // 66
    L"Onda",                                                                    // 67
    L"Amplitude",                                                               // 68
    L"Comprimento de onda",                                                     // 69
    L"Fase",                                                                    // 70
    L"Refletivo",                                                               // 71
    L"Filtro do usuário",                                                       // 72
    L"Filtros morfológicos",                                                    // 73
    L"Tamanho da janela",                                                       // 74
    L"Máximo",                                                                  // 75
    L"Mínimo",                                                                  // 76
    L"Abertura",                                                                // 77
    L"Fechamento",                                                              // 78
    L"Girar",                                                                   // 79
    L"Espelhar",                                                                // 80
    L"Horizontal",                                                              // 81
    L"Vertical",                                                                // 82
    L"Imagem no domínio da frequência",                                         // 83
    L"Selecione a região a limpar",                                             // 84
    L"Limpar",                                                                  // 85
    L"Redefinir",                                                               // 86
    L"Animar",                                                                  // 87
    L"Carregar filtro",                                                         // 88
    L"Salvar filtro",                                                           // 89
    L"Mapa de relevo",                                                          // 90
    L"Imprimir",                                                                // 91
    L"Margens",                                                                 // 92
    L"polegadas",                                                               // 93
    L"Direita",                                                                 // 94
    L"Inferior",                                                                // 95
    L"Posição",                                                                 // 96
    L"Tamanho",                                                                 // 97
    L"Normal",                                                                  // 98
    L"Ajustar à página",                                                        // 99
    L"Esticar na página",                                                       // 100
    L"Tamanho especificado",                                                    // 101
    L"Correção gama",                                                           // 102
    L"Valor",                                                                   // 103
    L"Configurar impressão",                                                    // 104
    L"Margem esquerda",                                                         // 105
    L"Margem superior",                                                         // 106
    L"Margem direita",                                                          // 107
    L"Margem inferior",                                                         // 108
    L"Local/tamanho",                                                           // 109
    L"Superior esquerdo",                                                       // 110
    L"Superior central",                                                        // 111
    L"Superior direito",                                                        // 112
    L"Central esquerdo",                                                        // 113
    L"Centro",                                                                  // 114
    L"Central direito",                                                         // 115
    L"Inferior esquerdo",                                                       // 116
    L"Inferior central",                                                        // 117
    L"Inferior direito",                                                        // 118
    L"Fechar",                                                                  // 119
    L"Aplicar",                                                                 // 120
    L"Unidades de medida",                                                      // 121
    L"Unidades",                                                                // 122
    L"Taxa",                                                                    // 123
    L"Todos os gráficos",                                                       // 124
    L"Video for Windows",                                                       // 125
    L"Arquivo",                                                                 // 126
    L"Memória",                                                                 // 127
    L"Atualiza automaticamente a visualização com as alterações selecionadas",  // 128
    L"Imprimir tudo",                                                           // 129
    L"Imprimir selecionadas",                                                   // 130
    L"Arquivos gráficos comuns",                                                // 131
    L"Todos os arquivos",                                                       // 132
    L"HSV",                                                                     // 133
    L"HSL",                                                                     // 134
    L"RGB",                                                                     // 135
    L"FFT",                                                                     // 136
    L"Nitidez",                                                                 // 137
    L"Canais",                                                                  // 138
    L"pixel",                                                                   // 139
    L"quadros",                                                                 // 140
    L"bit",                                                                     // 141
    L"byte",                                                                    // 142
    L"dpi",                                                                     // 143
    L"KB",                                                                      // 144
    L"Ajustar",                                                                 // 145
};

}  // namespace

// Joins msPortuguese to the table above and passes on all the words at once, so there is no step
// here for changing a single caption; a changed text goes into the table itself. The table's name
// exists only in this source file, which is why this function has to be defined here, after the
// table. It takes no arguments and keeps no state of its own, so each call hands over the same id
// and the same words. The table outlives the call, since its storage lasts as long as the program.
void FillMessagesPortuguese() { SetIEMessages(msPortuguese, PortugueseWords); }
