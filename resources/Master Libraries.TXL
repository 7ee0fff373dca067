<?xml version="1.0" encoding="UTF-8"?>
<!-- The music catalogue shipped with Tunara Pro: the libraries the program knows before any library
     description file is read. The demo library's cues come from its description file, which the
     build makes beside the program and the first start lays into the libraries folder. -->
<Libraries>
  <Library name="Tunara Demo" LibID="DEMO" status="Undefined" version="1">
    <Description>Music made by the program itself, to try it out with</Description>
    <CDVolumeName>TUNARA_DEMO</CDVolumeName>
    <Formats name="TunaraDemo">44k</Formats>
    <BlockFile name="TunaraDemo"/>
  </Library>
</Libraries>
