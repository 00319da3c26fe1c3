#version 120
// Plain look of every sprite, and the pass that puts each finished frame on
// the window: the texture, tinted by the vertex colour and by u_color (sprite
// tints and the bosses' death fades live in u_color).
uniform sampler2D texture;
uniform float u_time;
uniform vec4 u_color;

void main()
{
    vec4 colour = texture2D(texture, gl_TexCoord[0].xy) * gl_Color * u_color;
    // u_time is set on every material each frame; this keeps it declared and
    // live without ever changing a pixel.
    if (u_time < -1.0e20)
        colour = vec4(0.0);
    gl_FragColor = colour;
}
