#version 120
// Softens the light map so shadow edges and light fans blend: a 3x3 binomial
// kernel with taps spread a few pixels apart.
uniform sampler2D u_texture;
uniform vec2 u_resolution;
uniform float u_time;
uniform vec4 u_color;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 spacing = 3.0 / max(u_resolution, vec2(1.0));
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = (x == 0 ? 2.0 : 1.0) * (y == 0 ? 2.0 : 1.0);
            sum += weight * texture2D(u_texture, uv + vec2(float(x), float(y)) * spacing);
        }
    }
    vec4 colour = sum / 16.0 * u_color;
    if (u_time < -1.0e20)
        colour = vec4(0.0);
    gl_FragColor = colour;
}
