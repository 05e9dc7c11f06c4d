/*
 * Turns the loader value held in the context into a call of the matching decoder, which gets the
 * same context and does the reading and storing. One loader has the Kodak tone curve built first,
 * because its decoder runs on data that the curve maps. A separate check answers from the loader
 * value alone, so it needs neither a stream nor an allocated image.
 */
#include "ieraw_loaders.h"

#include "ieraw_compressed.h"
#include "ieraw_kodakcurve.h"
#include "ieraw_packed.h"

// None passes this check too: it has no decoder, and loading with it returns without touching the
// sensor image.
bool CameraRawLoaderDecodes(TCameraRawLoader Loader) {
  return Loader != TCameraRawLoader::canon_compressed && Loader != TCameraRawLoader::kodak_dc40;
}

// The curve has to come before the switch; building it leaves the record at the data offset, where
// the decoder then begins to read.
void LoadCameraRawSensorData(TCameraRawContext& Context) {
  // The decoders of compressed Kodak data and the lossless-JPEG decoder
  // build the Kodak tone curve themselves; Kodak's 8-bit data is mapped
  // through it too.
  if (Context.Loader == TCameraRawLoader::kodak_easy) BuildKodakToneCurve(Context);
  // There is no default, so a value without a case would leave the image unfilled and raise
  // nothing. A new loader needs its line here and its byte count in LeastSensorDataBytes, which
  // otherwise returns 0 for it.
  switch (Context.Loader) {
    case TCameraRawLoader::None: break;
    case TCameraRawLoader::canon_ps600: canon_ps600_load_raw(Context); break;
    case TCameraRawLoader::canon_packed10: canon_packed10_load_raw(Context); break;
    case TCameraRawLoader::canon_compressed: canon_compressed_load_raw(Context); break;
    case TCameraRawLoader::lossless_huffman: lossless_huffman_load_raw(Context); break;
    case TCameraRawLoader::nikon_compressed: nikon_compressed_load_raw(Context); break;
    case TCameraRawLoader::nikon_packed12: nikon_packed12_load_raw(Context); break;
    case TCameraRawLoader::nikon_interlaced12: nikon_interlaced12_load_raw(Context); break;
    case TCameraRawLoader::nikon_packed10: nikon_packed10_load_raw(Context); break;
    case TCameraRawLoader::fuji_s2pro: fuji_s2pro_load_raw(Context); break;
    case TCameraRawLoader::fuji_s5000: fuji_s5000_load_raw(Context); break;
    case TCameraRawLoader::fuji_s7000: fuji_s7000_load_raw(Context); break;
    case TCameraRawLoader::fuji_dual: fuji_dual_load_raw(Context); break;
    case TCameraRawLoader::rollei_packed10: rollei_packed10_load_raw(Context); break;
    case TCameraRawLoader::phase_one_masked: phase_one_masked_load_raw(Context); break;
    case TCameraRawLoader::imacon_reversed: imacon_reversed_load_raw(Context); break;
    case TCameraRawLoader::bits12: bits12_load_raw(Context); break;
    case TCameraRawLoader::unpacked: unpacked_load_raw(Context); break;
    case TCameraRawLoader::olympus_interlaced: olympus_interlaced_load_raw(Context); break;
    case TCameraRawLoader::eight_bit: eight_bit_load_raw(Context); break;
    case TCameraRawLoader::casio_packed10: casio_packed10_load_raw(Context); break;
    case TCameraRawLoader::nucore: nucore_load_raw(Context); break;
    case TCameraRawLoader::kodak_easy: kodak_easy_load_raw(Context); break;
    case TCameraRawLoader::kodak_dc40: kodak_dc40_load_raw(Context); break;
    case TCameraRawLoader::kodak_dc120_jpeg: kodak_dc120_jpeg_load_raw(Context); break;
    case TCameraRawLoader::kodak_dc120_plain: kodak_dc120_plain_load_raw(Context); break;
    case TCameraRawLoader::kodak_dcr: kodak_dcr_load_raw(Context); break;
    case TCameraRawLoader::kodak_dcr_ycc: kodak_dcr_ycc_load_raw(Context); break;
    case TCameraRawLoader::foveon_huffman: foveon_huffman_load_raw(Context); break;
    case TCameraRawLoader::sony_f828: sony_f828_load_raw(Context); break;
  }
}
