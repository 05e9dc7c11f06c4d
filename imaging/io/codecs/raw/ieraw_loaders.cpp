#include "ieraw_loaders.h"

#include "ieraw_compressed.h"

void LoadCameraRawSensorData(TCameraRawContext& Context) {
  switch (Context.Loader) {
    case TCameraRawLoader::canon_compressed: canon_compressed_load_raw(Context); break;
    // The decoders of compressed Kodak data and the lossless-JPEG decoder
    // build the Kodak tone curve themselves.
    case TCameraRawLoader::lossless_huffman: lossless_huffman_load_raw(Context); break;
    case TCameraRawLoader::nikon_compressed: nikon_compressed_load_raw(Context); break;
    case TCameraRawLoader::kodak_dc40: kodak_dc40_load_raw(Context); break;
    case TCameraRawLoader::kodak_dc120_jpeg: kodak_dc120_jpeg_load_raw(Context); break;
    case TCameraRawLoader::kodak_dcr: kodak_dcr_load_raw(Context); break;
    case TCameraRawLoader::kodak_dcr_ycc: kodak_dcr_ycc_load_raw(Context); break;
    case TCameraRawLoader::foveon_huffman: foveon_huffman_load_raw(Context); break;
    default: break;
  }
}
