<?xml version="1.0" encoding="UTF-8"?>
<!-- The music catalogue shipped with Tunara Pro: the libraries the program knows before any library
     description file is read. The demo library is added here when it is built. -->
<Libraries>
</Libraries>
